/*
 * Names the two link kinds, RS-232 and TCP, with fixed 16-bit values.
 */
#pragma once
#include <cstdint>

namespace korvo::base {

enum class CommType : std::uint16_t { Rs232 = 0, Tcp = 1 };

} // namespace korvo::base
