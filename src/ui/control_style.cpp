#include "ui/control_style.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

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

} // namespace korvo::ui
