// The paced line's arithmetic: when the sim writes the next piece of a reply, where an
// absolute wake-up falls, and how a client's view of a reply is judged against the line.
#include "sim/line_pace.h"
#include "sim/reply_clocking.h"
#include "sim/sim_clock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace korvo::testing {
namespace {

// Start time of the reply. Each case gives its times as offsets from it, so the checks do not
// depend on zero.
constexpr double kStart = 1.0;

// One call to NextSliceTime: the line speed, bytes already written, reply length, and the moment
// the sim asks, measured from kStart.
struct SliceCase {
    const char* name;
    double baud;
    std::size_t written;
    std::size_t total;
    double nowAfterStart;
    double expectedAfterStart;
};

// Lets gtest print a failing case by its name.
void PrintTo(const SliceCase& c, std::ostream* os) {
    *os << c.name;
}

// Ten bit times per byte, so one byte takes 10 / 9600 ≈ 1.04 ms at 9600 baud and about 86.8 µs at
// 115200.
double Byte(double baud) {
    return 10.0 / baud;
}

class NextSlice : public ::testing::TestWithParam<SliceCase> {};

// In these cases the next piece is due when sixteen more bytes are done, or at now +
// kMinSliceSeconds if that is later. The time is capped at the reply's last byte. The two bounds
// checked are the end of the next byte and the end of the last byte.
TEST_P(NextSlice, FallsOnTheSliceRuleAndNeverBeforeTheNextByteNorAfterTheLast) {
    const SliceCase& c = GetParam();
    const double byte = Byte(c.baud);
    const double at =
        sim::NextSliceTime(kStart, c.written, c.total, byte, kStart + c.nowAfterStart);
    EXPECT_NEAR(at - kStart, c.expectedAfterStart, 1e-12);
    EXPECT_GE(at, sim::ByteDoneTime(kStart, c.written, byte));
    EXPECT_LE(at, sim::ByteDoneTime(kStart, c.total - 1, byte));
}

INSTANTIATE_TEST_SUITE_P(
    SimLinePace, NextSlice,
    ::testing::Values(
        // A slow line: sixteen bytes take longer than the shortest gap between pieces.
        SliceCase{"SlowLineWaitsForSixteenBytes", 9600, 0, 68, 0.0, 16 * Byte(9600)},
        SliceCase{"SlowLineNextSixteenAfterAPiece", 9600, 16, 68, 16 * Byte(9600), 32 * Byte(9600)},
        // A fast line: sixteen bytes are due sooner than the gap allows.
        SliceCase{"FastLineKeepsTheGap", 115200, 0, 68, 0.0, sim::kMinSliceSeconds},
        SliceCase{"FastLineGapFromALateWakeUp", 115200, 34, 68, 0.003,
                  0.003 + sim::kMinSliceSeconds},
        // The last byte goes exactly when it is due, however the gap falls.
        SliceCase{"LastPieceExactlyAtTheEnd", 115200, 46, 68, 0.004, 68 * Byte(115200)},
        SliceCase{"ShortReplyInOnePiece", 9600, 0, 8, 0.0, 8 * Byte(9600)},
        SliceCase{"OneByteLeft", 115200, 67, 68, 67 * Byte(115200) + 1e-6, 68 * Byte(115200)},
        // Asked before the reply starts, it still waits for a whole slice.
        SliceCase{"AskedBeforeTheStart", 9600, 0, 68, -0.5, 16 * Byte(9600)}),
    [](const auto& info) { return std::string(info.param.name); });

// One StampedArrival call: the time stamped on a read, the moment of the read, and the arrival
// time that should be taken.
struct ArrivalCase {
    const char* name;
    double stamped;
    double readAt;
    double expected;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) {
    *os << c.name;
}

class Arrival : public ::testing::TestWithParam<ArrivalCase> {};

// StampedArrival keeps the stamp within [readAt − kMaxStampAgeSeconds, readAt]. A stamp after the
// read becomes the read time, and one 1 s old becomes the oldest believable age.
TEST_P(Arrival, TakesTheStampOnlyBetweenTheBelievableAgeAndTheRead) {
    const ArrivalCase& c = GetParam();
    EXPECT_DOUBLE_EQ(sim::StampedArrival(c.stamped, c.readAt), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SimLinePace, Arrival,
    ::testing::Values(ArrivalCase{"StampBeforeTheRead", 9.99995, 10.0, 9.99995},
                      ArrivalCase{"StampAfterTheReadIsTheRead", 10.001, 10.0, 10.0},
                      ArrivalCase{"StampTooOldIsTheBelievableAge", 9.0, 10.0,
                                  10.0 - sim::kMaxStampAgeSeconds}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeadlineCase {
    const char* name;
    std::int64_t origin;
    double seconds;
    std::int64_t expected;
};

void PrintTo(const DeadlineCase& c, std::ostream* os) {
    *os << c.name;
}

class DeadlineNs : public ::testing::TestWithParam<DeadlineCase> {};

// DeadlineNanoseconds adds seconds to a nanosecond origin, rounding up. Zero, negative and NaN
// seconds give the origin itself. For example, 1.5 s from 1000 gives 1500001000, and 2.5 ns from 5
// rounds to 3 and gives 8.
TEST_P(DeadlineNs, IsRoundedUpAndNeverBeforeTheOrigin) {
    const DeadlineCase& c = GetParam();
    EXPECT_EQ(sim::DeadlineNanoseconds(c.origin, c.seconds), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    SimClock, DeadlineNs,
    ::testing::Values(DeadlineCase{"Zero", 1000, 0.0, 1000},
                      DeadlineCase{"BeforeTheOrigin", 1000, -0.5, 1000},
                      DeadlineCase{"NotANumber", 1000, std::numeric_limits<double>::quiet_NaN(),
                                   1000},
                      DeadlineCase{"WholeAndHalfSeconds", 1000, 1.5, 1'500'001'000},
                      DeadlineCase{"FractionOfANanosecondRoundsUp", 5, 2.5e-9, 8},
                      DeadlineCase{"BigOrigin", 86'400'000'000'000, 0.25, 86'400'250'000'000}),
    [](const auto& info) { return std::string(info.param.name); });

// Each piece gives an offset in seconds and bytesSoFar, the reply bytes written when that piece
// went out.
struct JudgeCase {
    const char* name;
    std::vector<sim::ReplyPiece> pieces; // offsets from the piece's own due moment, in seconds
    double expectedLateness;
    double expectedMargin;
    std::size_t expectedEarly;
};

void PrintTo(const JudgeCase& c, std::ostream* os) {
    *os << c.name;
}

class Judge : public ::testing::TestWithParam<JudgeCase> {};

// A piece is due when its last byte is done on the line after the 8-byte request, at (8 +
// bytesSoFar) × byte. In these cases lateness is the final piece's offset divided by the 76-byte
// line time, earliestMargin is the smallest offset, and earlyPieces counts the negative offsets.
TEST_P(Judge, ComparesEachPieceWithItsLastByteOnTheLine) {
    const JudgeCase& c = GetParam();
    const double byte = Byte(115200);
    sim::ClockedExchange exchange;
    exchange.requestBytes = 8;
    exchange.replyBytes = 68;
    for (const sim::ReplyPiece& piece : c.pieces) {
        const double due = static_cast<double>(8 + piece.bytesSoFar) * byte;
        exchange.pieces.push_back({due + piece.seconds, piece.bytesSoFar});
    }
    const sim::PacingVerdict v = sim::JudgePacing(exchange, byte);
    EXPECT_NEAR(v.lineSeconds, 76 * byte, 1e-12);
    EXPECT_NEAR(v.lateness, c.expectedLateness, 1e-9);
    EXPECT_NEAR(v.earliestMargin, c.expectedMargin, 1e-12);
    EXPECT_EQ(v.earlyPieces, c.expectedEarly);
}

// The 8-byte request plus the 68-byte reply at 115200 baud is 760 / 115200 ≈ 6.6 ms.
const double kLine = 76 * Byte(115200);

INSTANTIATE_TEST_SUITE_P(
    SimReplyClocking, Judge,
    ::testing::Values(
        JudgeCase{"OnePieceExactlyOnTime", {{0.0, 68}}, 0.0, 0.0, 0},
        JudgeCase{"OnePieceAMicrosecondEarly", {{-1e-6, 68}}, -1e-6 / kLine, -1e-6, 1},
        JudgeCase{"LatePiecesOnePercentLate",
                  {{5e-6, 16}, {20e-6, 40}, {0.01 * kLine, 68}},
                  0.01,
                  5e-6,
                  0},
        // An early header is a fault even when the reply as a whole is late.
        JudgeCase{"EarlyHeaderInALateReply", {{-2e-6, 8}, {1e-3, 68}}, 1e-3 / kLine, -2e-6, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvo::testing
