/*
 * A base graph holding two cursors in a measure::CursorPair. Mouse presses pick or place a cursor,
 * drags move it, and keys step or switch it. Every change ends in CursorsMoved, which refreshes
 * the accessible description and schedules a repaint. Subclasses supply the mapping between points
 * and widget x, the cursor area, the readout and a count of curve points in a box. They call
 * PointsChanged when their point count changes and DrawCursors while painting.
 */
#include "ui/graphs/cursor_graph.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <cmath>

namespace korvo::ui {
namespace {

constexpr QRgb kCursorColour = 0xFF202020;
// Partly transparent white behind the readout, so curves under it still show.
constexpr QRgb kReadoutBack = 0xE0FFFFFF;
// The grab radius in pixels, turned into a number of points at each press.
constexpr double kGrabPixels = 6.0;
// Step used with Shift and by Page Up/Down.
constexpr long kBigStep = 10;

} // namespace

CursorGraph::CursorGraph(QWidget* parent) : GraphFrame(parent) {}

void CursorGraph::StepCursor(long points) {
    cursors_.Step(points);
    CursorsMoved();
}

void CursorGraph::SwitchCursor() {
    cursors_.SwitchActive();
    CursorsMoved();
}

void CursorGraph::ClearCursors() {
    cursors_.Clear();
    CursorsMoved();
}

// The same readout lines the graph draws, joined by "; ". The active cursor, counted from 1, is
// named only when there is a readout.
QString CursorGraph::ReadoutWords() const {
    QStringList lines;
    for (const std::string& line : measure::ReadoutLines(Readout())) {
        lines << QString::fromStdString(line);
    }
    if (!lines.isEmpty()) {
        lines << QStringLiteral("active C%1").arg(cursors_.active() + 1);
    }
    return lines.join(QStringLiteral("; "));
}

void CursorGraph::PointsChanged() {
    // The cursor pair is told the current point count; what it does with cursors beyond it is
    // decided in CursorPair.
    cursors_.SetCount(CursorPoints());
}

void CursorGraph::CursorsMoved() {
    RefreshDescription();
    update();
}

// Each placed cursor is a full-height line, solid and wider when active and dashed otherwise, with
// its number from 1 at the bottom. The readout box is laid out at the top left, then moved to the
// bottom only if it covers strictly fewer curve points there. A tie keeps it at the top.
void CursorGraph::DrawCursors(QPainter& painter) {
    const QRectF area = CursorArea();
    painter.save();
    painter.setClipRect(area.adjusted(-1, -1, 1, 1));
    for (std::size_t c = 0; c < measure::CursorPair::kCursors; ++c) {
        const auto point = cursors_.at(c);
        if (!point) {
            continue;
        }
        const double x = WidgetXOf(*point);
        const bool active = c == cursors_.active();
        painter.setPen(QPen(QColor::fromRgba(kCursorColour), active ? 1.5 : 1.0,
                            active ? Qt::SolidLine : Qt::DashLine));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter.drawText(QPointF(x + 2, area.bottom() - 2), QString::number(c + 1));
    }
    const auto lines = measure::ReadoutLines(Readout());
    if (!lines.empty()) {
        QStringList text;
        for (const std::string& line : lines) {
            text << QString::fromStdString(line);
        }
        const QString joined = text.join(QLatin1Char('\n'));
        QRectF box = painter.boundingRect(area.adjusted(3, 3, -3, -3),
                                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, joined);
        // Moves the box so its bottom sits 3 pixels above the area's bottom: with an area bottom
        // of 200 and a box bottom of 40, it moves down 157.
        const QRectF below = box.translated(0, area.bottom() - 3 - box.bottom());
        if (PointsInside(below) < PointsInside(box)) {
            box = below;
        }
        painter.fillRect(box.adjusted(-2, -1, 2, 1), QColor::fromRgba(kReadoutBack));
        painter.setPen(QColor::fromRgba(kCursorColour));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, joined);
    }
    painter.restore();
}

void CursorGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        GraphFrame::mousePressEvent(event);
        return;
    }
    const double x = event->position().x();
    // A cursor within a few screen pixels of the press is taken rather than a new one placed.
    const std::size_t at = PointAt(x);
    const std::size_t count = CursorPoints();
    // Pixels between neighbouring points: a 600-pixel area with 301 points gives 2, so the grab is
    // floor(6 / 2) = 3 points. With fewer than 2 points the spacing counts as 1 pixel, for a grab
    // of 6.
    const double pixelsPerPoint = count > 1 ? CursorArea().width() / double(count - 1) : 1.0;
    // floor keeps the grab inside the pixel radius. When points lie more than 6 pixels apart, the
    // grab is 0.
    const auto grab = static_cast<std::size_t>(std::floor(kGrabPixels / pixelsPerPoint));
    cursors_.Press(at, grab);
    CursorsMoved();
    event->accept();
}

void CursorGraph::mouseMoveEvent(QMouseEvent* event) {
    // Dragging follows only while the left button is held; other moves go to the base class.
    if (event->buttons() & Qt::LeftButton) {
        cursors_.Drag(PointAt(event->position().x()));
        CursorsMoved();
        event->accept();
        return;
    }
    GraphFrame::mouseMoveEvent(event);
}

// Handled keys are accepted. Unhandled ones go to the base class and return without accepting, as
// does Escape when no cursor is placed.
void CursorGraph::keyPressEvent(QKeyEvent* event) {
    const bool big = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        StepCursor(big ? -kBigStep : -1);
        break;
    case Qt::Key_Right:
        StepCursor(big ? kBigStep : 1);
        break;
    case Qt::Key_PageDown:
        StepCursor(-kBigStep);
        break;
    case Qt::Key_PageUp:
        StepCursor(kBigStep);
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // End moves to the far end and Home to the start.
        cursors_.MoveToEnd(event->key() == Qt::Key_End);
        CursorsMoved();
        break;
    case Qt::Key_Space:
        SwitchCursor();
        break;
    case Qt::Key_Escape:
        if (!cursors_.AnyPlaced()) {
            GraphFrame::keyPressEvent(event);
            return;
        }
        ClearCursors();
        break;
    default:
        GraphFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace korvo::ui
