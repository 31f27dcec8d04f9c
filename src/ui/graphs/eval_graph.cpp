/*
 * Draws one evaluation frame. Filled rectangles come first, in stored order so later ones cover
 * earlier ones, then the edge cursors, then the teach cursor, then the frame's overlay. Every
 * setter writes the newest content and calls ContentChanged, while painting, the getters and
 * ContentWords read the shown content, which HeldContent keeps while frozen. ContentWords names
 * rectangles by their colour: green as teach bands, red as no-signal bars, grey as background or
 * shadow.
 */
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
constexpr double kStandardMarkerSize = 4.0;

// x spans the given range and y the fixed eval range, over the whole contents rectangle with no
// room kept for axes.
PlotArea AreaOf(const QRect& contents, double xMin, double xMax) {
    return PlotArea(QRectF(contents), {xMin, xMax},
                    {measure::kEvalGraphYMin, measure::kEvalGraphYMax});
}

// A cursor is a vertical hair over the whole height with its point marked; both grow with the
// graph on a larger screen.
void DrawCursor(QPainter& painter, const PlotArea& area, PlotPoint p, QColor colour, bool marked,
                double scale) {
    // A marked cursor gets a diamond whose points lie 4 × scale pixels from its point. An unmarked
    // one is a dotted line only.
    const QPointF at = area.Map(p);
    const double marker = kStandardMarkerSize * scale;
    painter.setPen(QPen(colour, scale, marked ? Qt::SolidLine : Qt::DotLine));
    painter.drawLine(QPointF(at.x(), area.rect().top()), QPointF(at.x(), area.rect().bottom()));
    if (marked) {
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({at + QPointF(0, -marker), at + QPointF(marker, 0),
                                       at + QPointF(0, marker), at + QPointF(-marker, 0)}));
    }
}

QString Span(const PlotRect& r) {
    // min and max make a rectangle given right to left read in rising order.
    return QStringLiteral("%1 to %2").arg(std::min(r.x1, r.x2)).arg(std::max(r.x1, r.x2));
}

} // namespace

EvalGraph::EvalGraph(QWidget* parent) : GraphFrame(parent) {
    ContentChanged();
}

// Only the rectangles go; both edge cursors, the teach marker and the x range stay.
void EvalGraph::ClearPlots() {
    newest().rects.clear();
    ContentChanged();
}

void EvalGraph::FillBackground() {
    // Drawn over what is there, as a new plot would be; one copy is enough.
    const PlotRect background{0.0, 0.0, static_cast<double>(params::kPixelCount - 1), 1.0,
                              measure::kGrey};
    // std::erase removes every equal copy wherever it is in the list, so repeated calls keep a
    // single background and the list does not grow.
    std::erase(newest().rects, background);
    newest().rects.push_back(background);
    ContentChanged();
}

// Replaces every rectangle, the grey background included. Bars come before bands so bands paint
// over them. The x range and teach marker stay as they were.
void EvalGraph::ShowEvaluation(PlotPoint cursor1, PlotPoint cursor2,
                               const std::vector<PlotRect>& bars,
                               const std::vector<PlotRect>& bands) {
    Content& c = newest();
    c.cursor1 = cursor1;
    c.cursor2 = cursor2;
    c.rects = bars;
    c.rects.insert(c.rects.end(), bands.begin(), bands.end());
    ContentChanged();
}

void EvalGraph::ShowPosition(double xMin, double xMax, PlotPoint cursor,
                             const std::vector<PlotRect>& bars,
                             const std::vector<PlotRect>& bands) {
    Content& c = newest();
    c.xMin = xMin;
    c.xMax = xMax;
    c.cursor1 = cursor;
    // With cursor2 cleared, only one edge cursor is drawn and spoken as a position.
    c.cursor2.reset();
    c.rects = bars;
    c.rects.insert(c.rects.end(), bands.begin(), bands.end());
    ContentChanged();
}

void EvalGraph::SetTeachMarker(const measure::TeachMarker& marker) {
    // Each field is applied only if present. ContentChanged runs even when both are empty.
    if (marker.shown) {
        newest().teachShown = *marker.shown;
    }
    if (marker.position) {
        newest().teach = *marker.position;
    }
    ContentChanged();
}

void EvalGraph::HoldContent(bool hold) {
    content_.Hold(hold);
}

QString EvalGraph::ContentWords() const {
    const Content& c = shown();
    QStringList parts;
    if (c.cursor1 && c.cursor2) {
        parts << QStringLiteral("edges at %1 and %2").arg(c.cursor1->x).arg(c.cursor2->x);
    } else if (c.cursor1) {
        parts << QStringLiteral("position at %1").arg(c.cursor1->x);
    }
    QStringList bars;
    QStringList bands;
    for (const PlotRect& r : c.rects) {
        if (r.colour == measure::kGreen) {
            bands << Span(r);
        } else if (r.colour == measure::kRed) {
            bars << Span(r);
        } else if (r.colour == measure::kGrey) {
            // A grey rectangle with y1 equal to 0 is called the background; any other grey one is
            // a shadow.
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
    // A hidden teach marker is drawn dotted but is not spoken.
    if (c.teach && c.teachShown) {
        parts << QStringLiteral("teach marker at %1").arg(c.teach->x);
    }
    return parts.isEmpty() ? QStringLiteral("empty") : parts.join(QStringLiteral("; "));
}

void EvalGraph::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect contents = contentsRect();
    painter.fillRect(contents, QColor::fromRgba(kPlotBase));
    painter.setClipRect(contents);
    const Content& c = shown();
    const PlotArea area = AreaOf(contents, c.xMin, c.xMax);
    for (const PlotRect& r : c.rects) {
        painter.fillRect(area.Map(r), ToQColor(r.colour));
    }
    // Antialiasing is switched on after the fills, so the rectangles are filled without it and
    // only the cursors use it.
    painter.setRenderHint(QPainter::Antialiasing);
    // Both edge cursors share one colour and are always marked.
    for (const auto& cursor : {c.cursor1, c.cursor2}) {
        if (cursor) {
            DrawCursor(painter, area, *cursor, QColor::fromRgba(kEdgeCursor), true, drawingScale());
        }
    }
    if (c.teach) {
        DrawCursor(painter, area, *c.teach, QColor::fromRgba(kTeachCursor), c.teachShown,
                   drawingScale());
    }
    // Clipping is lifted so the overlay may draw outside the contents rectangle.
    painter.setClipping(false);
    DrawOverlay(painter);
}

} // namespace korvo::ui
