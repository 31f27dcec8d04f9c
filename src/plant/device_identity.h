#pragma once
// What makes a sensor pair this line's pair: an unattended run resumes after a reconnect only
// when the check finds the same electronics, so a swapped sensor never feeds another line's
// data under this line's name.
#include "link/device_state.h"

#include <cstdint>
#include <string>

namespace korvo::plant {

struct DeviceIdentity {
    std::string firmwareText; // the designation the check built, control bytes escaped
    std::int32_t family = 0;
    std::int32_t model = 0;
    // The firmware text as the sensor sent it, up to its first NUL: the designation above
    // keeps only some of its words, so two firmware builds can share one designation.
    std::string rawFirmware{};
    std::int16_t firmwareVersion = 0; // x 100, from the hardware information
    std::int16_t pixelCount = 0;

    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
};

DeviceIdentity IdentityOf(const link::DeviceState& device);

// "" when both are the same pair; otherwise one sentence naming what differs, first seen and
// now found, e.g. "firmware text was "A", now "B"" (the raw texts when those differ, else the
// designations), "firmware version was 4.05, now 4.09", "pixel count was 4096, now 2048".
std::string IdentityDifference(const DeviceIdentity& first, const DeviceIdentity& now);

// Only the firmware text was read (the check failed after it): do the raw texts tell another
// device already?
bool FirmwareTextDiffers(const DeviceIdentity& first, const DeviceIdentity& now);

// The identity as JSON members without braces, for objects that carry more:
// "firmware":"...","family":402058,"model":801726
std::string IdentityJsonFields(const DeviceIdentity& identity);

} // namespace korvo::plant
