/*
 * Names the two line kinds, RS-232 and TCP, as 16-bit values 0 and 1.
 */
#pragma once
#include <cstdint>

namespace korvo::link {

enum class CommType : std::uint16_t { Rs232 = 0, Tcp = 1 };

} // namespace korvo::link
