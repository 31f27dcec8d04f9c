/*
 * Implements the behaviour every graph widget shares. SetFrozen hands the hold to the subclass's
 * HoldContent, then ContentChanged rebuilds the accessible description from ContentWords,
 * ReadoutWords and the meaning, and asks the repaint pacer to repaint. A right click, the Menu key
 * or Shift+F10 opens a non-blocking save menu whose actions only emit signals. Subclasses call
 * DrawOverlay last in their paint so the FROZEN badge and the focus frame lie on top of the plot.
 */
#include "ui/graphs/graph_frame.h"

#include "ui/graphs/graph_accessible.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace korvo::ui {

GraphFrame::GraphFrame(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // The menu comes from the handlers below, so one right click never opens two menus.
    setContextMenuPolicy(Qt::PreventContextMenu);
    UseGraphAccessible(this);
}

// A repeated value returns here, so it neither re-runs the subclass hold nor sends a new
// description or repaint.
void GraphFrame::SetFrozen(bool frozen) {
    if (frozen == frozen_) {
        return;
    }
    frozen_ = frozen;
    // The hold must change before ContentChanged, because ContentWords reads the shown content,
    // which becomes the newest again on release.
    HoldContent(frozen);
    ContentChanged();
}

void GraphFrame::SetMeaning(const QString& meaning) {
    meaning_ = meaning;
    RefreshDescription();
}

void GraphFrame::OpenExportMenu(QPoint at) {
    // Closing an open menu deletes it (WA_DeleteOnClose) and nulls the QPointer, so at most one
    // save menu exists at a time.
    if (menu_) {
        menu_->close();
    }
    menu_ = new QMenu(this);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    menu_->setAccessibleName(accessibleName() + QStringLiteral(" menu"));
    // Each action emits the signal for its own format; the connection's context is this widget, so
    // it ends with the widget.
    const auto add = [this](const QString& text, GraphFileFormat format) {
        QAction* action = menu_->addAction(text);
        connect(action, &QAction::triggered, this,
                [this, format] { emit exportRequested(format); });
    };
    add(QStringLiteral("Save as PNG picture..."), GraphFileFormat::Png);
    add(QStringLiteral("Save as SVG drawing..."), GraphFileFormat::Svg);
    if (offerCsv_) {
        QAction* csv = menu_->addAction(QStringLiteral("Save history as CSV..."));
        connect(csv, &QAction::triggered, this, [this] { emit csvExportRequested(); });
    }
    // popup() returns at once, unlike exec(), so the event loop keeps running while the menu is
    // open.
    menu_->popup(mapToGlobal(at));
}

void GraphFrame::SetDrawingScale(double scale) {
    if (scale != drawingScale_) {
        drawingScale_ = scale;
        update();
    }
}

QFont GraphFrame::AxisFont() const {
    constexpr double kStandardAxisPoints = 7.0;
    QFont axis = font();
    // WA_SetFont is set only when a font was given to this widget itself; an inherited font keeps
    // its family but drops to 7 points.
    if (!testAttribute(Qt::WA_SetFont)) {
        axis.setPointSizeF(kStandardAxisPoints);
    }
    return axis;
}

void GraphFrame::ContentChanged() {
    RefreshDescription();
    repaint_.Request();
}

// Example: ContentWords "no values", frozen, no readout, meaning "Y" gives "frozen; no values. Y".
void GraphFrame::RefreshDescription() {
    QString words = ContentWords();
    if (frozen_) {
        words = QStringLiteral("frozen; ") + words;
    }
    const QString readout = ReadoutWords();
    if (!readout.isEmpty()) {
        words += QStringLiteral("; cursors: ") + readout;
    }
    if (!meaning_.isEmpty()) {
        words += QStringLiteral(". ") + meaning_;
    }
    setAccessibleDescription(words);
}

void GraphFrame::DrawOverlay(QPainter& painter) {
    if (frozen_) {
        // save/restore keeps the bold font and white pen from reaching the focus frame and the
        // caller's painting.
        painter.save();
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        const QString mark = QStringLiteral("FROZEN");
        QRectF box =
            painter.boundingRect(QRectF(contentsRect()), Qt::AlignRight | Qt::AlignTop, mark);
        // The text box sits at the top right of the contents, moved 3 px left and 2 px down; its
        // fill is 2 px wider on each side.
        box.translate(-3, 2);
        painter.fillRect(box.adjusted(-2, 0, 2, 0), QColor::fromRgb(0x0000C0));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, mark);
        painter.restore();
    }
    if (!hasFocus()) {
        return;
    }
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The focus frame is drawn 1 px inside the contents, and only while the widget has focus.
    option.rect = contentsRect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void GraphFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The context menu policy is PreventContextMenu, so this press handler alone opens the
        // menu on a right click.
        OpenExportMenu(event->position().toPoint());
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void GraphFrame::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        OpenExportMenu(contentsRect().center());
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void GraphFrame::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // Repaint so that DrawOverlay shows or drops the focus frame.
    update();
}

void GraphFrame::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}

QString SwitchCursorActionName() {
    return QStringLiteral("Switch cursor");
}

QString ClearCursorsActionName() {
    return QStringLiteral("Clear cursors");
}

} // namespace korvo::ui
