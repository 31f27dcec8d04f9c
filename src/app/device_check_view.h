#pragma once
// The device check as the panels show it: popups, the four status places, dimmed buttons,
// the family settings on the pages and the calibration records.
namespace korvo::app {

struct AppContext;

// Runs the check on the open link. 1 when the device is accepted, 0 or the XFLASH read's
// result otherwise.
int CheckDevice(AppContext& context);

} // namespace korvo::app
