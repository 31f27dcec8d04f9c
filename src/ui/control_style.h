#pragma once
// Colours the handlers set on controls, given as 0xRRGGBB like everywhere in the program.
#include <cstdint>

class QWidget;

namespace korvo::ui {

void SetBackgroundColour(QWidget* control, std::uint32_t rgb);
void SetTextColour(QWidget* control, std::uint32_t rgb);
// A round lamp: lit in its colour, or dark.
void SetLamp(QWidget* lamp, bool on, std::uint32_t rgb);

} // namespace korvo::ui
