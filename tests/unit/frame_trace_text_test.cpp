// The trace line of a frame record: what korvo-ctl prints and the panel logs.
#include "link/frame_trace_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::link {
namespace {

// Eight bytes that appear in the expected lines as two-digit uppercase hex, one space apart.
const std::vector<std::uint8_t> kEcho{0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C};

struct LineCase {
    const char* name;
    FrameRecord record;
    const char* expected;
};

// Lets gtest name a failing case by its name field instead of dumping the record.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class TraceLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TraceLine, ReadsAsExpected) {
    // 100.0 is the base time: the printed time is seconds minus it with six decimals, so 101.5
    // prints as 1.500000 and 100.000412 as 0.000412.
    EXPECT_EQ(FrameTraceLine(GetParam().record, 100.0), GetParam().expected);
}

// Covers 0x00, 0x7F, 0x80 and 0xFF, where a signed byte would print differently. Incomplete and
// line-error records print "N of L bytes" with N the bytes held, TooLong prints no bytes, and an
// empty byte list drops the colon.
const std::vector<std::uint8_t> kData{0x00, 0x7F, 0x80, 0xFF, 0x0A};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, TraceLine, ::testing::Values(
    LineCase{"Request", {FrameDirection::Request, FrameVerdict::Sent, 5, 0, 0, 100.000412, kEcho},
             "0.000412 TX request order=5 param=0 length=0 sent: 55 05 00 00 00 00 AA 3C"},
    LineCase{"GoodHeader", {FrameDirection::ReplyHeader, FrameVerdict::Good, 9, 65535, 512, 101.5, kEcho},
             "1.500000 RX header order=9 param=65535 length=512 CRC ok: 55 05 00 00 00 00 AA 3C"},
    LineCase{"BadData", {FrameDirection::ReplyData, FrameVerdict::BadCrc, 8, 0, 5, 100.25, kData},
             "0.250000 RX data order=8 param=0 length=5 CRC BAD: 00 7F 80 FF 0A"},
    LineCase{"CutShort", {FrameDirection::ReplyHeader, FrameVerdict::Incomplete, 8, 0, 8, 101.5,
                          std::span(kEcho).first(3)},
             "1.500000 RX header order=8 param=0 INCOMPLETE 3 of 8 bytes: 55 05 00"},
    LineCase{"Silence", {FrameDirection::ReplyHeader, FrameVerdict::Incomplete, 5, 0, 8, 101.5, {}},
             "1.500000 RX header order=5 param=0 INCOMPLETE 0 of 8 bytes"},
    LineCase{"LineError", {FrameDirection::ReplyHeader, FrameVerdict::LineError, 5, 0, 8, 100.0, kEcho},
             "0.000000 RX header order=5 param=0 LINE ERROR 8 of 8 bytes: 55 05 00 00 00 00 AA 3C"},
    LineCase{"TooLong", {FrameDirection::ReplyData, FrameVerdict::TooLong, 2, 0, 3000, 100.0, {}},
             "0.000000 RX data order=2 param=0 length=3000 TOO LONG"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(TraceLineBuffer, ReusedBufferHoldsOnlyTheNewestLine) {
    // One string reused across calls, as a caller logging many frames would.
    std::string line;
    const std::vector<std::uint8_t> video(512, 0xAB);
    FormatFrameRecord({FrameDirection::ReplyData, FrameVerdict::Good, 9, 0, 512, 0.0, video}, 0.0,
                      line);
    // Each of the 512 bytes adds " AB", three characters.
    EXPECT_EQ(line.size(),
              std::string("0.000000 RX data order=9 param=0 length=512 CRC ok:").size() + 3 * 512);
    FormatFrameRecord({FrameDirection::Request, FrameVerdict::Sent, 5, 0, 0, 0.0, kEcho}, 0.0,
                      line);
    // The shorter second line replaces the first completely, with nothing of the 512-byte line
    // left behind.
    EXPECT_EQ(line, "0.000000 TX request order=5 param=0 length=0 sent: 55 05 00 00 00 00 AA 3C");
}

} // namespace
} // namespace korvo::link
