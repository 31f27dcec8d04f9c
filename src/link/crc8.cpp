/*
 * Builds a 256-entry lookup table at compile time for a right-shifting (reflected) CRC-8 with
 * polynomial 0x8C, then runs a slice of a buffer through it, starting from the seed 0xAA and
 * applying no final XOR.
 */
#include "link/crc8.h"

#include <array>

namespace korvo::link {
namespace {

constexpr std::array<std::uint8_t, 256> MakeTable() {
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        std::uint8_t value = static_cast<std::uint8_t>(i);
        // Each entry is the CRC of its index byte after eight one-bit steps: whenever the bit
        // shifted out is set, the polynomial is XORed into the value.
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = value & 1U;
            value = static_cast<std::uint8_t>(value >> 1);
            if (carry) {
                value ^= 0x8C;
            }
        }
        table[static_cast<std::size_t>(i)] = value;
    }
    return table;
}

constexpr auto kTable = MakeTable();
// Checks three entries at compile time, so a change to the table generation fails the build.
static_assert(kTable[1] == 0x5E && kTable[7] == 0x83 && kTable[255] == 0x35);

} // namespace

std::uint8_t Crc8(const std::uint8_t* buffer, std::size_t start, std::size_t count) {
    std::uint8_t crc = 0xAA;
    for (std::size_t i = 0; i < count; ++i) {
        // crc ^ byte always lies in 0..255, so the table index is always valid. The caller must
        // keep start + count inside the buffer. A count of 0 returns the seed 0xAA.
        crc = kTable[crc ^ buffer[start + i]];
    }
    return crc;
}

} // namespace korvo::link
