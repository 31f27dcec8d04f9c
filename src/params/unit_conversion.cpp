#include "params/unit_conversion.h"

#include <cfloat>
#include <cmath>

namespace korvo::params {

double TruncateProduct(double value, double factor) {
    const double product = value * factor;
    // A few units in the last place: the error of a shown decimal, never a real fraction.
    const double nearest = std::round(product);
    if (std::fabs(product - nearest) <= 4 * DBL_EPSILON * std::fabs(nearest)) {
        return nearest;
    }
    return std::trunc(product);
}

std::uint32_t ScaleToU32(double value, double factor) {
    const double product = TruncateProduct(value, factor);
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
