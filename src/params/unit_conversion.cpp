#include "params/unit_conversion.h"

#include <cfloat>
#include <cmath>

namespace korvo::params {

namespace {

// A decimal shown on a page is rarely exact in binary: 1.001 * 1000.0 gives
// 1000.9999999999999. Absorb that representation error (a few units in the last place) so a
// shown value reads back to the stored one; genuine fractions still truncate (0.0005 -> 0).
double SnapRepresentationError(double product) {
    const double nearest = std::round(product);
    if (std::fabs(product - nearest) <= 4 * DBL_EPSILON * std::fabs(nearest)) {
        return nearest;
    }
    return product;
}

} // namespace

std::uint32_t ScaleToU32(double value, double factor) {
    const double product = std::trunc(SnapRepresentationError(value * factor));
    if (!std::isfinite(product)) {
        return 0;
    }
    constexpr double kTwo31 = 2147483648.0;
    constexpr double kTwo32 = 4294967296.0;
    // Reduce into [-2^32, 2^32) first so the conversions below are always defined.
    const double reduced = std::fmod(product, kTwo32);
    if (reduced >= kTwo31) {
        return static_cast<std::uint32_t>(reduced - kTwo31) + 0x80000000U;
    }
    if (reduced >= 0) {
        return static_cast<std::uint32_t>(reduced);
    }
    // Negative: the 32-bit two's-complement pattern of the value.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(reduced));
}

} // namespace korvo::params
