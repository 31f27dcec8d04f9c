#pragma once
// The strip chart: the last points of seven traces scrolling in from the right, the newest at
// the right edge, on a fixed vertical axis with its label and decimals.
#include "measure/strip_chart.h"
#include "ui/graphs/repaint_pacer.h"

#include <QFrame>

namespace korvo::ui {

class StripChart : public QFrame {
    Q_OBJECT

  public:
    explicit StripChart(QWidget* parent = nullptr);

    // One chart update: axis, visibility and values of every trace.
    void ShowChart(const measure::StripChartView& view);
    // Only the vertical axis changes (a frame was shown); the traces stay.
    void SetAxis(const measure::ChartAxis& axis);

    const measure::StripChartView& view() const { return view_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Changed();
    QString Describe() const;

    measure::StripChartView view_;
    RepaintPacer repaint_{this};
};

} // namespace korvo::ui
