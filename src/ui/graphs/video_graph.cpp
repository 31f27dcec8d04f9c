/*
 * Draws one video plot held in HeldContent together with its x range and description. The
 * reference curve lies outside the hold, so it survives new plots and freezes and changes at once.
 * PlotWithReference appends the reference as a last grey trace. Readout, PointsInside and
 * paintEvent all use that plot, so the cursors read and count what is drawn.
 */
#include "ui/graphs/video_graph.h"

#include "ui/graphs/video_painting.h"

#include <QPainter>
#include <algorithm>

namespace korvo::ui {

VideoGraph::VideoGraph(QWidget* parent) : CursorGraph(parent) {
    Changed();
}

void VideoGraph::ShowPlot(const measure::VideoPlot& plot, AxisRange x, const QString& description) {
    // Plot, x range and description are replaced together, so they never mix two calls.
    content_.newest() = {plot, x, description};
    Changed();
}

void VideoGraph::Clear() {
    // Clear keeps the x range; only the traces and the description change.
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
    // Without a reference or without any trace, the plot is returned unchanged.
    if (reference_.empty() || plot.traces.empty()) {
        return plot;
    }
    measure::PlotTrace reference{measure::kGrey, measure::LineWeight::Thick, {}};
    const auto& video = plot.traces.front().points;
    // Reference values take the x positions of the first trace's points; the length is the shorter
    // of the two. Example: 2048 video points and 1000 values give 1000 points.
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
    return VideoPlotArea(contentsRect(), QFontMetrics(SmallFont()), shown.plot, shown.x);
}

std::size_t VideoGraph::CursorPoints() const {
    return measure::VideoPoints(plot());
}

std::size_t VideoGraph::PointAt(double widgetX) const {
    const QRectF r = Area().rect();
    const AxisRange x = xRange();
    // Maps the widget x to a value on the x range; a zero-width plot maps to 0.
    const double value = r.width() > 0 ? x.min + (widgetX - r.left()) / r.width() * x.Span() : 0.0;
    return measure::NearestVideoPoint(plot(), value);
}

double VideoGraph::WidgetXOf(std::size_t point) const {
    const auto& traces = plot().traces;
    // With no traces, or with a point past the first trace's end, the cursor stands on the left
    // edge.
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
    // Names are cut to the number of traces, and "reference" is added only when PlotWithReference
    // added a trace. Example: 2 traces plus a reference give video, threshold, reference.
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
        for (const QPointF& p : MapLine(area, trace.points)) {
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
    // The reference, when there is one, is the last trace of the drawn plot.
    const bool withReference = drawn.traces.size() > plot().traces.size();
    PaintVideoPlot(painter, Area(), plot(), xRange(),
                   withReference ? &drawn.traces.back() : nullptr);
    DrawCursors(painter);
    DrawOverlay(painter);
}

} // namespace korvo::ui
