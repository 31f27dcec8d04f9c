#include "ui/graphs/video_graph.h"

#include "ui/graphs/axis_painter.h"

#include <QPainter>
#include <QPolygonF>

namespace korvo::ui {
namespace {

constexpr QRgb kPlotBase = 0xFFFFFFFF;
constexpr double kThinPen = 1.0;
constexpr double kThickPen = 2.5;

QPolygonF Line(const PlotArea& area, const std::vector<measure::PlotPoint>& points) {
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const measure::PlotPoint& p : points) {
        line << area.Map(p);
    }
    return line;
}

} // namespace

VideoGraph::VideoGraph(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAccessibleDescription(QStringLiteral("no video yet"));
}

void VideoGraph::ShowPlot(const measure::VideoPlot& plot, AxisRange x, const QString& description) {
    plot_ = plot;
    x_ = x;
    setAccessibleDescription(description);
    repaint_.Request();
}

void VideoGraph::Clear() {
    plot_.traces.clear();
    setAccessibleDescription(QStringLiteral("no video"));
    repaint_.Request();
}

void VideoGraph::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QFont small = painter.font();
    small.setPointSizeF(7.0);
    painter.setFont(small);
    const QRect contents = contentsRect();
    const AxisRange y{plot_.yMin, plot_.yMax > plot_.yMin ? plot_.yMax : plot_.yMin + 1.0};
    const PlotArea area(PlotRectInside(contents, painter.fontMetrics(), 4, true), x_, y);
    painter.fillRect(area.rect(), QColor::fromRgba(kPlotBase));
    DrawXAxis(painter, area, x_, {4, 0});
    DrawYAxis(painter, area, y, {4, 0});

    painter.setClipRect(area.rect().adjusted(-1, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    for (const measure::PlotTrace& trace : plot_.traces) {
        const double width = trace.weight == measure::LineWeight::Thick ? kThickPen : kThinPen;
        painter.setPen(QPen(ToQColor(trace.colour), width));
        painter.drawPolyline(Line(area, trace.points));
    }
}

} // namespace korvo::ui
