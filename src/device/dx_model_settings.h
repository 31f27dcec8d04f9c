#pragma once
// The sensor variants of the 402058 family: the lines of the calibration page's text box that
// a model code names, and the display settings that come with it.
#include "link/device_state.h"

#include <array>
#include <cstdint>

namespace korvo::device {

struct DxModelSettings {
    std::int32_t model = 0;
    // Text box lines 0 to 3; nullptr keeps the line the family set.
    std::array<const char*, link::kSensorInfoLines> lines{};
    bool toleranceStepTenth = false;
    bool threeDecimalResult = false;
};

// The row of the model code, or the row for a model without information.
const DxModelSettings& DxModelSettingsFor(std::int32_t model);

} // namespace korvo::device
