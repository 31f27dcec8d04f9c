#pragma once
// What each window's pacer writes when it pushes: the displays of the view the last cycle
// stored for that window, and the cycle's status text.
namespace korvo::app {

struct AppContext;

void BindWindowPushes(AppContext& context);

} // namespace korvo::app
