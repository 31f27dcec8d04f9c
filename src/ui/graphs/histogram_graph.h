#pragma once
// The histogram of the evaluated result: one bar per bin, the tolerance limits as vertical
// lines, and the counts that fell beside the bins written at the edges. It draws exactly the
// bins it is given; which they are is the statistics' business.
#include "measure/histogram.h"
#include "ui/graphs/graph_frame.h"
#include "ui/graphs/held_content.h"

#include <optional>

namespace korvo::ui {

class HistogramGraph : public GraphFrame {
    Q_OBJECT
  public:
    explicit HistogramGraph(QWidget* parent = nullptr);
    // Nothing: no value yet, an empty plot.
    void ShowHistogram(const std::optional<measure::Histogram>& histogram);
    const std::optional<measure::Histogram>& histogram() const { return content_.shown(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void HoldContent(bool hold) override;
    QString ContentWords() const override;

  private:
    HeldContent<std::optional<measure::Histogram>> content_;
};

} // namespace korvo::ui
