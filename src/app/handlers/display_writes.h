#pragma once
// Writing a display costs a relayout and a repaint even when nothing changed, and most values
// hold still between measurement cycles: these write only what differs from what is shown.
// Colours go through ui::SetTextColour and ui::SetLamp, which skip an unchanged colour.
#include <QString>

class QDoubleSpinBox;
class QLineEdit;

namespace korvo::app {

void ShowText(QLineEdit* display, const QString& text);
void ShowInteger(QLineEdit* display, unsigned value);
void ShowMillimetres(QLineEdit* display, double mm, int decimals);
// A numeric display at the decimals it was made with.
void ShowNumber(QDoubleSpinBox* display, double value);

} // namespace korvo::app
