#include "ui/graphs/eval_graph.h"

#include "measure/show_measurement.h"
#include "ui/graphs/plot_area.h"

#include <QPainter>
#include <QPolygonF>

namespace korvo::ui {
namespace {

using measure::PlotPoint;
using measure::PlotRect;

constexpr QRgb kPlotBase = 0xFFFFFFFF;
constexpr QRgb kEdgeCursor = 0xFF000000;
constexpr QRgb kTeachCursor = 0xFF0000C0;
constexpr double kMarkerSize = 4.0;

PlotArea AreaOf(const QRect& contents, double xMax) {
    return PlotArea(QRectF(contents), {measure::kEvalGraphXMin, xMax},
                    {measure::kEvalGraphYMin, measure::kEvalGraphYMax});
}

// A cursor is a vertical hair over the whole height with its point marked.
void DrawCursor(QPainter& painter, const PlotArea& area, PlotPoint p, QColor colour, bool marked) {
    const QPointF at = area.Map(p);
    painter.setPen(QPen(colour, 1.0, marked ? Qt::SolidLine : Qt::DotLine));
    painter.drawLine(QPointF(at.x(), area.rect().top()), QPointF(at.x(), area.rect().bottom()));
    if (marked) {
        painter.setBrush(colour);
        painter.drawPolygon(
            QPolygonF({at + QPointF(0, -kMarkerSize), at + QPointF(kMarkerSize, 0),
                       at + QPointF(0, kMarkerSize), at + QPointF(-kMarkerSize, 0)}));
    }
}

QString Span(const PlotRect& r) {
    return QStringLiteral("%1 to %2").arg(std::min(r.x1, r.x2)).arg(std::max(r.x1, r.x2));
}

} // namespace

EvalGraph::EvalGraph(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Changed();
}

void EvalGraph::ClearPlots() {
    rects_.clear();
    Changed();
}

void EvalGraph::FillBackground() {
    // Drawn over what is there, as a new plot would be; one copy is enough.
    const PlotRect background{0.0, 0.0, static_cast<double>(params::kPixelCount - 1), 1.0,
                              measure::kGrey};
    std::erase(rects_, background);
    rects_.push_back(background);
    Changed();
}

void EvalGraph::ShowEvaluation(PlotPoint cursor1, PlotPoint cursor2,
                               const std::vector<PlotRect>& bars,
                               const std::vector<PlotRect>& bands) {
    cursor1_ = cursor1;
    cursor2_ = cursor2;
    rects_ = bars;
    rects_.insert(rects_.end(), bands.begin(), bands.end());
    Changed();
}

void EvalGraph::ShowPosition(double xMax, PlotPoint cursor, const std::vector<PlotRect>& bars,
                             const std::vector<PlotRect>& bands) {
    xMax_ = xMax;
    cursor1_ = cursor;
    cursor2_.reset();
    rects_ = bars;
    rects_.insert(rects_.end(), bands.begin(), bands.end());
    Changed();
}

void EvalGraph::SetTeachMarker(const measure::TeachMarker& marker) {
    if (marker.shown) {
        teachShown_ = *marker.shown;
    }
    if (marker.position) {
        teach_ = *marker.position;
    }
    Changed();
}

void EvalGraph::Changed() {
    setAccessibleDescription(Describe());
    repaint_.Request();
}

QString EvalGraph::Describe() const {
    QStringList parts;
    if (cursor1_ && cursor2_) {
        parts << QStringLiteral("edges at %1 and %2").arg(cursor1_->x).arg(cursor2_->x);
    } else if (cursor1_) {
        parts << QStringLiteral("position at %1").arg(cursor1_->x);
    }
    QStringList bars;
    QStringList bands;
    for (const PlotRect& r : rects_) {
        if (r.colour == measure::kGreen) {
            bands << Span(r);
        } else if (r.colour == measure::kRed) {
            bars << Span(r);
        } else if (r.colour == measure::kGrey) {
            parts << (r.y1 == 0.0 ? QStringLiteral("grey background")
                                  : QStringLiteral("shadow over ") + Span(r));
        }
    }
    if (!bars.isEmpty()) {
        parts << QStringLiteral("no signal over ") + bars.join(QStringLiteral(", "));
    }
    if (!bands.isEmpty()) {
        parts << QStringLiteral("teach band ") + bands.join(QStringLiteral(", "));
    }
    if (teach_ && teachShown_) {
        parts << QStringLiteral("teach marker at %1").arg(teach_->x);
    }
    return parts.isEmpty() ? QStringLiteral("empty") : parts.join(QStringLiteral("; "));
}

void EvalGraph::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect contents = contentsRect();
    painter.fillRect(contents, QColor::fromRgba(kPlotBase));
    painter.setClipRect(contents);
    const PlotArea area = AreaOf(contents, xMax_);
    for (const PlotRect& r : rects_) {
        painter.fillRect(area.Map(r), ToQColor(r.colour));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& cursor : {cursor1_, cursor2_}) {
        if (cursor) {
            DrawCursor(painter, area, *cursor, QColor::fromRgba(kEdgeCursor), true);
        }
    }
    if (teach_) {
        DrawCursor(painter, area, *teach_, QColor::fromRgba(kTeachCursor), teachShown_);
    }
}

} // namespace korvo::ui
