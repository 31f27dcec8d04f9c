#include "app/handlers/display_writes.h"

#include <QDoubleSpinBox>
#include <QLineEdit>

namespace korvo::app {

void ShowText(QLineEdit* display, const QString& text) {
    if (display->text() != text) {
        display->setText(text);
    }
}

void ShowInteger(QLineEdit* display, unsigned value) {
    ShowText(display, QString::number(value));
}

void ShowMillimetres(QLineEdit* display, double mm, int decimals) {
    ShowText(display, QString::number(mm, 'f', decimals));
}

void ShowNumber(QDoubleSpinBox* display, double value) {
    // The box keeps its value rounded to its decimals; the same rounding shows the same text.
    const int decimals = display->decimals();
    if (QString::number(display->value(), 'f', decimals) != QString::number(value, 'f', decimals)) {
        display->setValue(value);
    }
}

} // namespace korvo::app
