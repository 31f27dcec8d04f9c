/*
 * Splits a recording's planned length, samples times increment, into days, hours, minutes and
 * seconds for a duration display.
 */
#include "recorder/recording_duration.h"

#include "params/unit_conversion.h"

#include <cmath>

namespace korvo::recorder {

DurationParts RecordingDuration(std::uint32_t samples, double incrementSeconds) {
    // 65536 days less one second, so days never exceed 65535.
    constexpr double kMaxSeconds = 65536.0 * 86400.0 - 1.0; // days still fit 16 bits
    // 100 × 0.29 s is 28.999999999999996 in binary; it is 29 seconds.
    const double product = params::TruncateProduct(static_cast<double>(samples), incrementSeconds);
    if (!(product > 0.0)) { // also NaN
        return {};
    }
    // Applying fmin before the cast keeps a huge product inside the uint64 range. Example: 90061 s
    // splits into 1 day, 1 h, 1 min, 1 s.
    auto total = static_cast<std::uint64_t>(std::fmin(product, kMaxSeconds));
    DurationParts parts;
    parts.days = static_cast<std::uint16_t>(total / 86400);
    total %= 86400;
    parts.hours = static_cast<std::uint16_t>(total / 3600);
    total %= 3600;
    parts.minutes = static_cast<std::uint16_t>(total / 60);
    parts.seconds = static_cast<std::uint16_t>(total % 60);
    return parts;
}

} // namespace korvo::recorder
