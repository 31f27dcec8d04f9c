#pragma once
// The strip chart: the last points of seven traces scrolling in from the right, the newest at
// the right edge, on a fixed vertical axis with its label and decimals. Two cursors stand on
// screen slots, so the values scroll under them as a scope's do.
#include "measure/strip_chart.h"
#include "ui/graphs/cursor_graph.h"
#include "ui/graphs/held_content.h"
#include "ui/graphs/plot_area.h"

namespace korvo::ui {

class StripChart : public CursorGraph {
    Q_OBJECT

  public:
    explicit StripChart(QWidget* parent = nullptr);

    // One chart update: axis, visibility and values of every trace.
    void ShowChart(const measure::StripChartView& view);
    // Only the vertical axis changes (a frame was shown); the traces stay.
    void SetAxis(const measure::ChartAxis& axis);

    // What the chart draws (the held view while frozen).
    const measure::StripChartView& view() const { return content_.shown(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void HoldContent(bool hold) override;
    QString ContentWords() const override;
    std::size_t CursorPoints() const override;
    std::size_t PointAt(double widgetX) const override;
    double WidgetXOf(std::size_t point) const override;
    QRectF CursorArea() const override;
    measure::CursorReadout Readout() const override;
    int PointsInside(const QRectF& box) const override;

  private:
    void Changed();
    QFont SmallFont() const;
    PlotArea Area() const;

    HeldContent<measure::StripChartView> content_;
};

} // namespace korvo::ui
