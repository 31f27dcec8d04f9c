#pragma once
// The touch layout's value display of one cycle, written into the pages the page toggles
// select: numbers, tolerance colour and lamps, and the two position graphs of the touch window.
namespace korvo::app {

struct AppContext;

// Fills the touch result set from the current measurement frame (after the main window's
// evaluation has run over it) and shows it.
void ShowTouchValues(AppContext& context);

} // namespace korvo::app
