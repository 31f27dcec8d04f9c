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

    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
};

DeviceIdentity IdentityOf(const link::DeviceState& device);

// "" when both are the same pair; otherwise one sentence naming what differs, first seen and
// now found, e.g. "firmware text was "A", now "B"".
std::string IdentityDifference(const DeviceIdentity& first, const DeviceIdentity& now);

// The identity as JSON members without braces, for objects that carry more:
// "firmware":"...","family":402058,"model":801726
std::string IdentityJsonFields(const DeviceIdentity& identity);

} // namespace korvo::plant
