#pragma once
// The device check as the panels show it: popups, the four status places, dimmed buttons,
// the family settings on the pages and the calibration records.
#include "device/device_check.h"

namespace korvo::app {

struct AppContext;

// Runs the check on the open link: how far it came and why it stopped there.
device::DeviceCheckResult CheckDevice(AppContext& context);

} // namespace korvo::app
