#pragma once
// A pause that keeps the window alive: timers, sockets and repaints go on while it lasts.

namespace korvo::app {

void PauseKeepingUiAlive(double seconds);

} // namespace korvo::app
