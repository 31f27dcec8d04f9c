#include "ui/graphs/video_graph.h"

#include "ui/graphs/axis_painter.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>

namespace korvo::ui {
namespace {

constexpr QRgb kPlotBase = 0xFFFFFFFF;
constexpr double kThinPen = 1.0;
constexpr double kThickPen = 2.5;
constexpr double kReferencePen = 2.0;

QPolygonF Line(const PlotArea& area, const std::vector<measure::PlotPoint>& points) {
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const measure::PlotPoint& p : points) {
        line << area.Map(p);
    }
    return line;
}

AxisRange YRange(const measure::VideoPlot& plot) {
    return {plot.yMin, plot.yMax > plot.yMin ? plot.yMax : plot.yMin + 1.0};
}

} // namespace

VideoGraph::VideoGraph(QWidget* parent) : CursorGraph(parent) {
    Changed();
}

void VideoGraph::ShowPlot(const measure::VideoPlot& plot, AxisRange x, const QString& description) {
    content_.newest() = {plot, x, description};
    Changed();
}

void VideoGraph::Clear() {
    content_.newest().plot.traces.clear();
    content_.newest().description = QStringLiteral("no video");
    Changed();
}

void VideoGraph::SetReferenceCurve(const std::vector<double>& values) {
    reference_ = values;
    Changed();
}

void VideoGraph::ClearReferenceCurve() {
    reference_.clear();
    Changed();
}

void VideoGraph::HoldContent(bool hold) {
    content_.Hold(hold);
    PointsChanged();
}

void VideoGraph::Changed() {
    PointsChanged();
    ContentChanged();
}

QString VideoGraph::ContentWords() const {
    QString words = content_.shown().description;
    if (!reference_.empty()) {
        words += QStringLiteral("; reference curve in grey");
    }
    return words;
}

measure::VideoPlot VideoGraph::PlotWithReference() const {
    measure::VideoPlot plot = content_.shown().plot;
    if (reference_.empty() || plot.traces.empty()) {
        return plot;
    }
    measure::PlotTrace reference{measure::kGrey, measure::LineWeight::Thick, {}};
    const auto& video = plot.traces.front().points;
    const std::size_t count = std::min(video.size(), reference_.size());
    for (std::size_t i = 0; i < count; ++i) {
        reference.points.push_back({video[i].x, reference_[i]});
    }
    plot.traces.push_back(std::move(reference));
    return plot;
}

QFont VideoGraph::SmallFont() const {
    return AxisFont();
}

PlotArea VideoGraph::Area() const {
    const Content& shown = content_.shown();
    return PlotArea(PlotRectInside(contentsRect(), QFontMetrics(SmallFont()), 4, true), shown.x,
                    YRange(shown.plot));
}

std::size_t VideoGraph::CursorPoints() const {
    return measure::VideoPoints(plot());
}

std::size_t VideoGraph::PointAt(double widgetX) const {
    const QRectF r = Area().rect();
    const AxisRange x = xRange();
    const double value = r.width() > 0 ? x.min + (widgetX - r.left()) / r.width() * x.Span() : 0.0;
    return measure::NearestVideoPoint(plot(), value);
}

double VideoGraph::WidgetXOf(std::size_t point) const {
    const auto& traces = plot().traces;
    if (traces.empty() || point >= traces.front().points.size()) {
        return Area().rect().left();
    }
    return Area().X(traces.front().points[point].x);
}

QRectF VideoGraph::CursorArea() const {
    return Area().rect();
}

measure::CursorReadout VideoGraph::Readout() const {
    const measure::VideoPlot withReference = PlotWithReference();
    std::vector<std::string> names{"video", "threshold", "new threshold"};
    names.resize(std::min(names.size(), plot().traces.size()));
    if (withReference.traces.size() > plot().traces.size()) {
        names.emplace_back("reference");
    }
    return measure::ReadVideoPlot(withReference, cursors(), names);
}

int VideoGraph::PointsInside(const QRectF& box) const {
    const PlotArea area = Area();
    int inside = 0;
    for (const measure::PlotTrace& trace : PlotWithReference().traces) {
        for (const QPointF& p : Line(area, trace.points)) {
            inside += box.contains(p) ? 1 : 0;
        }
    }
    return inside;
}

void VideoGraph::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(SmallFont());
    const measure::VideoPlot drawn = PlotWithReference();
    const PlotArea area = Area();
    const AxisRange x = xRange();
    painter.fillRect(area.rect(), QColor::fromRgba(kPlotBase));
    DrawXAxis(painter, area, x, {4, 0});
    DrawYAxis(painter, area, YRange(drawn), {4, 0});

    painter.save();
    painter.setClipRect(area.rect().adjusted(-1, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    // The reference lies under the live curves, which are drawn last.
    if (drawn.traces.size() > plot().traces.size()) {
        painter.setPen(QPen(ToQColor(drawn.traces.back().colour), kReferencePen));
        painter.drawPolyline(Line(area, drawn.traces.back().points));
    }
    for (const measure::PlotTrace& trace : plot().traces) {
        const double width = trace.weight == measure::LineWeight::Thick ? kThickPen : kThinPen;
        painter.setPen(QPen(ToQColor(trace.colour), width));
        painter.drawPolyline(Line(area, trace.points));
    }
    painter.restore();
    DrawCursors(painter);
    DrawOverlay(painter);
}

} // namespace korvo::ui
