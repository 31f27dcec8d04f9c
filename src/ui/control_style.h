#pragma once
// Colours the handlers set on controls, given as 0xRRGGBB like everywhere in the program, and
// the look that makes the touch layout's controls targets for a finger.
#include <cstdint>

class QWidget;

namespace korvo::ui {

void SetBackgroundColour(QWidget* control, std::uint32_t rgb);
void SetTextColour(QWidget* control, std::uint32_t rgb);
// A round lamp: lit in its colour, or dark.
void SetLamp(QWidget* lamp, bool on, std::uint32_t rgb);
// A round lamp (a label drawn with a border radius), whatever its colour.
bool IsLamp(const QWidget* control);
// Rounds a lamp again after it was resized: a circle as wide as the lamp.
void RoundLamp(QWidget* lamp);

// What a finger needs, about 9 mm at 96 dpi: every control of the touch layout at least this
// many pixels each way at its standard size, in proportion more when it is scaled up.
inline constexpr int kFingerPixels = 34;

// The finger-sized look of everything below `touchWindow`, `scale` times the standard size:
// radio and check indicators, the slider handle, the rows of a drop-down list, and in a
// dialog opened over the touch layout through FitDialogForFinger every button, field and list
// row and the letters. The controls keep their own colours. A radio button or
// check box answers a touch anywhere on its place, not only on its box and words.
void StyleForFinger(QWidget* touchWindow, double scale);
// A dialog opened over the touch layout (a question, a message, a file choice, the publish
// settings) takes the finger-sized look of the sheet, before it is shown. Dialogs that size
// themselves for the touch layout leave it out.
void FitDialogForFinger(QWidget* dialog);
// The drop-down lists below `root` take their rows' size from that sheet and their letters
// from their box.
void FitDropDowns(QWidget* root);

} // namespace korvo::ui
