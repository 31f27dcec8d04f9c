#pragma once
// A read-only value display that opens something when touched (the touch numeric page's
// setpoint and tolerance displays) is pressed like a button: by the mouse, a touch, Space or
// Enter while it has the focus, and the accessibility layer's press action. It reports the
// press only; there is nothing to commit on a display.
#include <QEvent>

class QAbstractSpinBox;
class QWidget;

namespace korvo::ui {

// Sent to the display when the accessibility layer presses it; the event adapter turns it
// into the press event of the display's handler.
QEvent::Type PressRequestEvent();

bool IsPressableDisplay(const QWidget* control);

// From now on the accessibility layer offers the press action for this display, beside the
// value and name it reads out.
void UsePressingAccessibleActions(QAbstractSpinBox* display);

} // namespace korvo::ui
