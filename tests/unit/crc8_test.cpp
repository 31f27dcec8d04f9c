/*
 * Checks Crc8(data, start, count). Zero bytes give 0xAA. The seven echo-header bytes give 0x3C,
 * the value stored as their eighth byte, so all eight check to zero. Start 2 with count 7 skips
 * two leading bytes and reaches the same 0x3C.
 */
#include "link/crc8.h"

#include <array>
#include <gtest/gtest.h>

namespace korvo::link {
namespace {

TEST(Crc8, EmptyRangeIsTheSeed) {
    const std::uint8_t none[1] = {0};
    EXPECT_EQ(Crc8(none, 0, 0), 0xAA);
}

TEST(Crc8, EchoRequestHeaderCarriesItsKnownChecksum) {
    const std::array<std::uint8_t, 8> echo{0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C};
    EXPECT_EQ(Crc8(echo.data(), 0, 7), 0x3C);
    EXPECT_EQ(Crc8(echo.data(), 0, 8), 0x00) << "a good header checks to zero over all eight";
}

TEST(Crc8, StartOffsetSelectsTheRange) {
    const std::array<std::uint8_t, 10> bytes{0xFF, 0xFF, 0x55, 0x05, 0x00,
                                             0x00, 0x00, 0x00, 0xAA, 0x3C};
    EXPECT_EQ(Crc8(bytes.data(), 2, 7), 0x3C);
}

} // namespace
} // namespace korvo::link
