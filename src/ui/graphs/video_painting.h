#pragma once
// How a video plot is drawn, on any paint device: the panel's video graphs paint themselves
// with it, and korvo-ctl draws a frame into a picture file with it, without a window. Needs
// Qt Gui only.
#include "measure/video_plot.h"
#include "ui/graphs/plot_area.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

namespace korvo::ui {

// The vertical range of both axes; a plot without a range still gets one of height 1.
AxisRange VideoYRange(const measure::VideoPlot& plot);

// The plot rectangle inside a graph's contents, with room for the axis numbers.
PlotArea VideoPlotArea(const QRect& contents, const QFontMetrics& metrics,
                       const measure::VideoPlot& plot, AxisRange x);

QPolygonF MapLine(const PlotArea& area, const std::vector<measure::PlotPoint>& points);

// Plot background, grid, axis numbers, then the traces in their order. A reference, when given,
// lies under the live curves. The painter's font sets the numbers.
void PaintVideoPlot(QPainter& painter, const PlotArea& area, const measure::VideoPlot& plot,
                    AxisRange x, const measure::PlotTrace* reference = nullptr);

} // namespace korvo::ui
