#pragma once
// The keyboard toggle of the touch layout: on starts the on-screen keyboard program of the
// settings, off ends the one it started.
namespace korvo::app {

struct AppContext;

void CC_TTOGG_Keyboard(AppContext& context, int event);

void BindTouchKeyboard(AppContext& context);

} // namespace korvo::app
