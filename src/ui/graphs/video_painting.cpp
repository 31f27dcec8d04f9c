/*
 * Turns a video plot into pixels on any QPainter. VideoYRange fixes the vertical range,
 * VideoPlotArea keeps room for axis numbers and pairs that range with the caller's x range, and
 * PaintVideoPlot fills the plot, draws both axes and strokes each trace through MapLine.
 * VideoPlotArea and PaintVideoPlot each derive the y range from the same plot, so they agree as
 * long as both are given the same plot.
 */
#include "ui/graphs/video_painting.h"

#include "ui/graphs/axis_painter.h"

namespace korvo::ui {
namespace {

constexpr QRgb kPlotBase = 0xFFFFFFFF;
constexpr double kThinPen = 1.0;
constexpr double kThickPen = 2.5;
constexpr double kReferencePen = 2.0;

} // namespace

AxisRange VideoYRange(const measure::VideoPlot& plot) {
    // When yMax is not above yMin the top becomes yMin + 1, so yMin 5 and yMax 5 give the range 5
    // to 6 and the range is never empty or inverted.
    return {plot.yMin, plot.yMax > plot.yMin ? plot.yMax : plot.yMin + 1.0};
}

PlotArea VideoPlotArea(const QRect& contents, const QFontMetrics& metrics,
                       const measure::VideoPlot& plot, AxisRange x) {
    return PlotArea(PlotRectInside(contents, metrics, 4, true), x, VideoYRange(plot));
}

QPolygonF MapLine(const PlotArea& area, const std::vector<measure::PlotPoint>& points) {
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const measure::PlotPoint& p : points) {
        line << area.Map(p);
    }
    return line;
}

void PaintVideoPlot(QPainter& painter, const PlotArea& area, const measure::VideoPlot& plot,
                    AxisRange x, const measure::PlotTrace* reference) {
    painter.fillRect(area.rect(), QColor::fromRgba(kPlotBase));
    DrawXAxis(painter, area, x, {4, 0});
    DrawYAxis(painter, area, VideoYRange(plot), {4, 0});

    painter.save();
    // The clip reaches one pixel past the plot on each side, so strokes along the plot's edge may
    // spill that far but no further.
    painter.setClipRect(area.rect().adjusted(-1, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn before the traces, so every live curve lies on top of the reference.
    if (reference != nullptr) {
        painter.setPen(QPen(ToQColor(reference->colour), kReferencePen));
        painter.drawPolyline(MapLine(area, reference->points));
    }
    for (const measure::PlotTrace& trace : plot.traces) {
        // Only the Thick weight gets the 2.5 pen; any other weight gets 1.0.
        const double width = trace.weight == measure::LineWeight::Thick ? kThickPen : kThinPen;
        painter.setPen(QPen(ToQColor(trace.colour), width));
        painter.drawPolyline(MapLine(area, trace.points));
    }
    // Restores the clip, antialiasing and pen, so the caller's painter is left as it was given.
    painter.restore();
}

} // namespace korvo::ui
