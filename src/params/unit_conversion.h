#pragma once
#include <cstdint>

namespace korvo::params {

// value × factor truncated toward zero, after absorbing the error of decimal values held in
// binary (1.001 * 1000.0 is 1000.9999999999999 and must give 1001, while 0.0005 * 1000.0
// gives 0). Infinite and NaN products come back unchanged.
double TruncateProduct(double value, double factor);

// value × factor, truncated toward zero into 32 bits. Products of 2^31 and more reach the
// upper half of the unsigned range; negative products keep their two's-complement pattern
// (a negative setpoint on the touch layout), never undefined behaviour.
std::uint32_t ScaleToU32(double value, double factor);

// Millimetres on a page to stored micrometres, and back.
inline std::uint32_t MmToUm(double mm) {
    return ScaleToU32(mm, 1000.0);
}
inline double UmToMm(std::uint32_t um) {
    return static_cast<double>(um) / 1000.0;
}

} // namespace korvo::params
