#pragma once
#include <cstddef>
#include <cstdint>

namespace korvo::link {

// Dallas/Maxim 1-Wire CRC-8 (reflected polynomial 0x8C) seeded with 0xAA, no final XOR.
// A header whose last byte is the CRC of the first seven checks to 0 over all eight.
std::uint8_t Crc8(const std::uint8_t* buffer, std::size_t start, std::size_t count);

} // namespace korvo::link
