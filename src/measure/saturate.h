#pragma once
// The evaluation adds and subtracts 32-bit micrometre values taken from the sensor and from
// files. Sums are formed in 64 bits and brought back by saturation, so a hostile record bends
// a limit to the end of the range instead of wrapping it to the opposite sign.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace korvo::measure {

inline std::int32_t SaturateToI32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

inline std::uint16_t SaturateToU16(std::int64_t v) {
    return static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::uint16_t>::max()));
}

} // namespace korvo::measure
