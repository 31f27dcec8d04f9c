#pragma once
// The total duration a recording of the main recorder page would take.
#include <cstdint>

namespace korvo::recorder {

struct DurationParts {
    std::uint16_t days = 0;
    std::uint16_t hours = 0;
    std::uint16_t minutes = 0;
    std::uint16_t seconds = 0;

    friend bool operator==(const DurationParts&, const DurationParts&) = default;
};

// samples × increment, truncated toward zero to whole seconds (params::TruncateProduct), split into
// days, hours, minutes and seconds. A negative or non-finite product gives zero; days saturate at
// 65535.
DurationParts RecordingDuration(std::uint32_t samples, double incrementSeconds);

// The duration displays are refreshed after an increment edit only below one hour, and after
// a samples edit only below 32000 samples; otherwise they keep what they show.
inline bool DurationShownAfterIncrementEdit(double incrementSeconds) {
    return incrementSeconds < 3600.0;
}
inline bool DurationShownAfterSamplesEdit(std::uint32_t samples) {
    return samples < 32000;
}

// An increment equal to the service code unlocks the XFLASH buttons of the calibration page.
inline bool IsServiceCode(double incrementSeconds, int serviceCode) {
    return incrementSeconds == static_cast<double>(serviceCode);
}

} // namespace korvo::recorder
