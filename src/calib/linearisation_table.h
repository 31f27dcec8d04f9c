#pragma once
#include <array>
#include <cstdint>

namespace korvo::calib {

inline constexpr std::size_t kTableEntries = 2048;

// One sensor's linearisation table; all zero until a calibration file is loaded.
using LinearisationTable = std::array<std::uint16_t, kTableEntries>;

} // namespace korvo::calib
