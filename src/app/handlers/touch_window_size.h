#pragma once
// The touch layout's size: its standard size, or the whole screen it runs on with every
// control, font and graph scaled in proportion to the standard design (the "Touch full screen"
// setting, switched by FULL SCREEN on the touch connection page). The desktop layout keeps its
// size either way.
namespace korvo::app {

struct AppContext;

// FULL SCREEN, value changed: the setting follows the toggle, and the window follows both.
void CC_TTOGG_FullScreen(AppContext& context, int event);

// The main window filling the screen while the touch layout is in use and the setting is on;
// otherwise as it was before (normal or maximised). Called when either changes.
void FitTouchWindow(AppContext& context);

// The touch layout drawn at the main window's size while the setting is on (after a right
// double click that is the standard size again), else at its standard size. Called whenever
// the main window's size changes.
void ScaleTouchLayout(AppContext& context);

// Binds the toggle, shows the setting on it and gives the touch layout its finger-sized look.
void BindTouchWindowSize(AppContext& context);

} // namespace korvo::app
