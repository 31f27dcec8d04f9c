#include "ui/control_style.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace korvo::ui {
namespace {

QColor Colour(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFF));
}

// A new style sheet restyles and repaints the control even when it is the same; the
// measurement loops set the same colours cycle after cycle.
void SetStyleSheetIfChanged(QWidget* control, const QString& sheet) {
    if (control->styleSheet() != sheet) {
        control->setStyleSheet(sheet);
    }
}

// Background and text colour live in the style sheet of controls that have one, in the
// palette of all others; both are kept so either way shows the colour.
void SetSheetColour(QWidget* control, const char* property, std::uint32_t rgb) {
    control->setProperty(property, Colour(rgb).name());
    const QString background = control->property("korvoBackground").toString();
    const QString text = control->property("korvoText").toString();
    QString sheet;
    if (!background.isEmpty()) {
        sheet += QStringLiteral("background-color: %1;").arg(background);
    }
    if (!text.isEmpty()) {
        sheet += QStringLiteral("color: %1;").arg(text);
    }
    const QString extra = control->property("korvoSheetExtra").toString();
    SetStyleSheetIfChanged(control, sheet + extra);
}

int Px(double value, double scale) {
    return static_cast<int>(std::lround(value * scale));
}

const QRegularExpression& LampRadius() {
    static const QRegularExpression radius(QStringLiteral("border-radius:\\s*\\d+px"));
    return radius;
}

// Everything the finger needs, in one sheet on the touch window: its controls and the dialogs
// opened over it inherit it. Letters of a dialog follow the touch layout's common 11 pt.
QString FingerSheet(double scale) {
    const int finger = Px(kFingerPixels, scale);
    const int radio = Px(20, scale);
    const int groove = Px(10, scale);
    const int arrowWidth = Px(40, scale);
    return QStringLiteral(
               "QCheckBox::indicator { width: %1px; height: %1px; }"
               "QRadioButton::indicator { width: %2px; height: %2px; }"
               "QSlider::groove:horizontal { height: %3px; background: #c8c8c8;"
               " border: 1px solid #909090; border-radius: %4px; }"
               "QSlider::handle:horizontal { width: %1px; margin: -%5px 0; background: #e0e0e0;"
               " border: 1px solid #606060; border-radius: %4px; }"
               "QSlider::handle:horizontal:disabled { background: #f0f0f0; border-color: #b0b0b0; }"
               "QComboBox QAbstractItemView::item { min-height: %1px; }"
               // A spin box whose form keeps its arrows: each arrow a finger's target.
               "QAbstractSpinBox[fingerArrows=\"true\"] { border: 1px solid #a0a0a0;"
               " background-color: #ffffff; padding-right: %6px; }"
               "QAbstractSpinBox[fingerArrows=\"true\"]:disabled { color: #a0a0a0; }"
               "QAbstractSpinBox[fingerArrows=\"true\"]::up-button { subcontrol-origin: border;"
               " subcontrol-position: top right; width: %6px; height: %1px; }"
               "QAbstractSpinBox[fingerArrows=\"true\"]::down-button { subcontrol-origin: border;"
               " subcontrol-position: bottom right; width: %6px; height: %1px; }"
               // A dialog opened over the touch layout (FitDialogForFinger).
               "*[fingerDialog=\"true\"], *[fingerDialog=\"true\"] QWidget { font-size: %7pt; }"
               "*[fingerDialog=\"true\"] QPushButton { min-width: %8px; min-height: %1px; }"
               "*[fingerDialog=\"true\"] QToolButton { min-width: %1px; min-height: %1px; }"
               "*[fingerDialog=\"true\"] QLineEdit, *[fingerDialog=\"true\"] QComboBox,"
               " *[fingerDialog=\"true\"] QAbstractSpinBox, *[fingerDialog=\"true\"] QCheckBox,"
               " *[fingerDialog=\"true\"] QRadioButton { min-height: %1px; }"
               "*[fingerDialog=\"true\"] QAbstractItemView::item { min-height: %1px; }")
        .arg(finger)
        .arg(radio)
        .arg(groove)
        .arg(Px(4, scale))
        .arg((finger - groove) / 2)
        .arg(arrowWidth)
        .arg(QString::number(11.0 * scale, 'f', 1))
        .arg(Px(96, scale));
}

// A check box or radio button answers only on its box and its words; on the touch layout it
// answers a finger anywhere on its place: the touch goes on to its box.
class WholePlaceTouch final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove) {
            return false;
        }
        auto* button = static_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The box stands at the left, in the middle of the height.
        const QPoint onBox(std::max(2, button->height() / 4), button->height() / 2);
        const QPoint at = mouse->position().toPoint();
        if (at == onBox || !button->rect().contains(at)) {
            return false;
        }
        QMouseEvent moved(type, QPointF(onBox), mouse->globalPosition(), mouse->button(),
                          mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        QCoreApplication::sendEvent(button, &moved);
        return true;
    }
};

void TouchWholePlace(QWidget* button) {
    constexpr char kTouched[] = "korvoWholePlaceTouch";
    if (!button->property(kTouched).toBool()) {
        button->installEventFilter(new WholePlaceTouch(button));
        button->setProperty(kTouched, true);
    }
}

} // namespace

void SetBackgroundColour(QWidget* control, std::uint32_t rgb) {
    SetSheetColour(control, "korvoBackground", rgb);
}

void SetTextColour(QWidget* control, std::uint32_t rgb) {
    SetSheetColour(control, "korvoText", rgb);
}

void SetLamp(QWidget* lamp, bool on, std::uint32_t rgb) {
    const int radius = lamp->width() / 2;
    SetStyleSheetIfChanged(lamp, QStringLiteral("background-color: %1; border: 1px solid #202020; "
                                                "border-radius: %2px;")
                                     .arg(on ? Colour(rgb).name() : QStringLiteral("#404040"))
                                     .arg(radius));
}

bool IsLamp(const QWidget* control) {
    return qobject_cast<const QLabel*>(control) != nullptr &&
           control->styleSheet().contains(LampRadius());
}

void RoundLamp(QWidget* lamp) {
    QString sheet = lamp->styleSheet();
    sheet.replace(LampRadius(), QStringLiteral("border-radius: %1px").arg(lamp->width() / 2));
    SetStyleSheetIfChanged(lamp, sheet);
}

void StyleForFinger(QWidget* touchWindow, double scale) {
    SetStyleSheetIfChanged(touchWindow, FingerSheet(scale));
    FitDropDowns(touchWindow);
    for (QCheckBox* box : touchWindow->findChildren<QCheckBox*>()) {
        TouchWholePlace(box);
    }
    for (QRadioButton* radio : touchWindow->findChildren<QRadioButton*>()) {
        TouchWholePlace(radio);
    }
}

void FitDialogForFinger(QWidget* dialog) {
    dialog->setProperty("fingerDialog", true);
    // A dialog polishes its parts while it is built, before the mark exists; a property
    // selector is only seen by parts polished again after it is set.
    QList<QWidget*> parts = dialog->findChildren<QWidget*>();
    parts.prepend(dialog);
    for (QWidget* part : parts) {
        part->style()->unpolish(part);
        part->style()->polish(part);
    }
    FitDropDowns(dialog);
}

void FitDropDowns(QWidget* root) {
    // A drop-down list sizes its rows by the sheet only through the standard item delegate;
    // being a window of its own, it takes the letters of its box only when given them.
    for (QComboBox* box : root->findChildren<QComboBox*>()) {
        if (box->itemDelegate()->metaObject() != &QStyledItemDelegate::staticMetaObject) {
            box->setItemDelegate(new QStyledItemDelegate(box));
        }
        box->view()->setFont(box->font());
    }
}

} // namespace korvo::ui
