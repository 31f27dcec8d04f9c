#pragma once
// The statistics page, in the desktop page area or as a touch page: the figures of the
// evaluated result, its histogram, and the buttons that reset, hold, load a recorder file and
// save the figures. It only shows; what the figures are is the handlers' and the core's work.
#include "measure/statistics_figures.h"

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

namespace korvo::ui {

class HistogramGraph;
class StripChart;

class StatisticsPage final : public QWidget {
  public:
    enum class Sizing { Desktop, Touch };
    StatisticsPage(Sizing sizing, QWidget* parent);

    void ShowFigures(const std::array<measure::FigureText, measure::kStatisticsFigureCount>& f);
    // Where the figures come from: the running transfer or a file.
    void ShowSource(const QString& text);
    QString FigureText(measure::StatisticsFigure figure) const;

    // A recorder file's values over time, beside the histogram; only while a file is shown.
    void ShowRecording(bool shown);

    HistogramGraph* histogram() const { return histogram_; }
    StripChart* recording() const { return recording_; }
    QPushButton* zoomToggle() const { return zoom_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* holdToggle() const { return hold_; }
    QPushButton* loadButton() const { return load_; }
    QPushButton* saveButton() const { return save_; }
    QLabel* sourceLabel() const { return source_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPushButton* AddButton(const QString& text, const QString& name, const QString& accessible);

    Sizing sizing_;
    bool valuesSized_ = false;
    std::array<QLabel*, measure::kStatisticsFigureCount> values_{};
    QLabel* source_ = nullptr;
    HistogramGraph* histogram_ = nullptr;
    StripChart* recording_ = nullptr;
    QPushButton* zoom_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* hold_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace korvo::ui
