// Every way an exchange can fail leaves its own cause, whatever status text it shares with
// others, and the cause stays until the next failure or a new transport.
#include "calib/calibration_transfer.h"
#include "link/commands.h"
#include "link/failure_cause.h"
#include "link/frame_trace_text.h"
#include "link/measurement_request.h"
#include "link/parameter_transfer.h"
#include "link/sensor_link.h"
#include "support/link_harness.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::link {
namespace {

using testing::LinkHarness;
using testing::Pattern;
using testing::ResealHeader;
using testing::ScriptedReply;
using testing::SensorReply;

// Takes the frame by value and overwrites one byte without resealing, so a byte inside the header
// breaks the header CRC and a byte in the data breaks the data CRC.
std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> frame, std::size_t at,
                                   std::uint8_t value) {
    frame[at] = value;
    return frame;
}

// Writes the announced data length little-endian into bytes 4 and 5 of an order-8 reply, then
// reseals the header so the length is the only fault; 2041 becomes 0xF9 followed by 0x07.
std::vector<std::uint8_t> WithAnnouncedLength(std::uint16_t length) {
    auto frame = SensorReply(8);
    frame[4] = static_cast<std::uint8_t>(length & 0xFF);
    frame[5] = static_cast<std::uint8_t>(length >> 8);
    ResealHeader(frame);
    return frame;
}

// One scripted way for Exchange(8, 0) to fail: arrange prepares the harness, expected is the
// LinkFailure it must leave, and words is the text DescribeFailure gives for it.
struct ExchangeCase {
    const char* name;
    CommType type;
    std::function<void(LinkHarness&)> arrange;
    LinkFailure expected;
    const char* words;
};

// Lets gtest name a parameter by its case name, since the struct holds a std::function it cannot
// print.
void PrintTo(const ExchangeCase& c, std::ostream* os) {
    *os << c.name;
}

// Paired cases show that a cause can depend on the transport: silence gives NoReply on both, but a
// close during the wait gives ServerClosed over TCP and DeviceGone over serial.
const ExchangeCase kExchangeCases[] = {
    {"SerialSilence",
     CommType::Rs232,
     [](LinkHarness&) {},
     {FailureCause::NoReply, 0, 8},
     "no reply within the time-out"},
    {"TcpSilence",
     CommType::Tcp,
     [](LinkHarness&) {},
     {FailureCause::NoReply, 0, 8},
     "no reply within the time-out"},
    {"SerialReplyTooLate",
     CommType::Rs232,
     [](LinkHarness& h) { h.Reply(SensorReply(8), 1.8); },
     {FailureCause::NoReply, 0, 8},
     "no reply within the time-out"},
    {"TcpHalfAReply",
     CommType::Tcp,
     [](LinkHarness& h) {
         // Cut to 30 bytes of a reply carrying 60 data bytes: an incomplete reply counts as
         // NoReply, not as a CRC fault.
         auto frame = SensorReply(8, 0, Pattern(60));
         frame.resize(30);
         h.Reply(frame);
     },
     {FailureCause::NoReply, 0, 8},
     "no reply within the time-out"},
    {"HeaderCrc",
     CommType::Rs232,
     [](LinkHarness& h) { h.Reply(WithByte(SensorReply(8, 0, Pattern(60)), 7, 0x00)); },
     {FailureCause::HeaderCrc, 0, 8},
     "reply header CRC damaged"},
    {"StartByteNotU",
     CommType::Tcp,
     [](LinkHarness& h) {
         // The first byte is changed and the header resealed, so its CRC matches, yet the cause is
         // still HeaderCrc.
         auto frame = WithByte(SensorReply(8), 0, 0x54);
         ResealHeader(frame);
         h.Reply(frame);
     },
     {FailureCause::HeaderCrc, 0, 8},
     "reply header CRC damaged"},
    {"DataCrc",
     CommType::Tcp,
     [](LinkHarness& h) { h.Reply(WithByte(SensorReply(8, 0, Pattern(60)), 8 + 59, 0xEE)); },
     {FailureCause::DataCrc, 0, 8},
     "reply data CRC damaged"},
    {"ErrorReplyCode25",
     CommType::Rs232,
     [](LinkHarness& h) { h.Reply(SensorReply(0, 25)); },
     {FailureCause::ErrorReply, 25, 8},
     "error reply, code 25"},
    {"ErrorReplyCode0",
     CommType::Tcp,
     [](LinkHarness& h) { h.Reply(SensorReply(0, 0)); },
     {FailureCause::ErrorReply, 0, 8},
     "error reply, code 0"},
    // Its status text stays what it was; the cause is the only trace of the refusal.
    {"ErrorReplyOtherCode",
     CommType::Tcp,
     [](LinkHarness& h) { h.Reply(SensorReply(0, 7)); },
     {FailureCause::ErrorReply, 7, 8},
     "error reply, code 7"},
    // An error reply that carries data is judged by its header alone.
    {"ErrorReplyWithData",
     CommType::Rs232,
     [](LinkHarness& h) { h.Reply(SensorReply(0, 1000, Pattern(4))); },
     {FailureCause::ErrorReply, 1000, 8},
     "error reply, code 1000"},
    {"AnnouncesMoreThanTheBuffer",
     CommType::Rs232,
     [](LinkHarness& h) { h.Reply(WithAnnouncedLength(2041)); },
     {FailureCause::ReplyTooLong, 0, 8},
     "reply longer than the receive buffer"},
    {"ServerClosesDuringTheWait",
     CommType::Tcp,
     [](LinkHarness& h) { h.transport.closeAt = h.clock.Now() + 0.3; },
     {FailureCause::ServerClosed, 0, 8},
     "server closed the connection"},
    {"ServerClosedBeforeTheRequest",
     CommType::Tcp,
     [](LinkHarness& h) { h.transport.peerClosed = true; },
     {FailureCause::ServerClosed, 0, 8},
     "server closed the connection"},
    {"DeviceHangsUpDuringTheWait",
     CommType::Rs232,
     [](LinkHarness& h) { h.transport.closeAt = h.clock.Now() + 0.3; },
     {FailureCause::DeviceGone, 0, 8},
     "serial device gone"},
    {"NoTransport",
     CommType::Rs232,
     [](LinkHarness& h) { h.link.Attach(nullptr); },
     {FailureCause::NotConnected, 0, 8},
     "not connected"},
    {"DisconnectedDuringTheWait",
     CommType::Tcp,
     [](LinkHarness& h) { h.transport.onWait = [&h] { h.link.Attach(nullptr); }; },
     {FailureCause::NotConnected, 0, 8},
     "not connected"},
    {"ParityWithTheWholeReply",
     CommType::Rs232,
     [](LinkHarness& h) {
         // The whole reply arrives, but a parity flag on the line makes the exchange a LineError,
         // with the flag kept in lineStatus.
         h.transport.Queue({SensorReply(8, 0, Pattern(60)), 0.0, kLineParity});
     },
     {FailureCause::LineError, 0, 8, kLineParity},
     "serial line error (parity)"},
    {"LostInputAndFramingWithPartOfAHeader",
     CommType::Rs232,
     [](LinkHarness& h) {
         // Only two bytes of a header arrive, so the cause stays NoReply, yet both line flags are
         // recorded and named in the text.
         h.transport.Queue({{0x55, 0x08}, 0.0, kLineInputLost | kLineFraming});
     },
     {FailureCause::NoReply, 0, 8, kLineInputLost | kLineFraming},
     "no reply within the time-out (input lost, framing)"},
};

class ExchangeFailure : public ::testing::TestWithParam<ExchangeCase> {};

INSTANTIATE_TEST_SUITE_P(Causes, ExchangeFailure, ::testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ExchangeFailure, LeavesItsCause) {
    const ExchangeCase& c = GetParam();
    LinkHarness h(c.type);
    c.arrange(h);
    // Exchange(8, 0) sends order 8; arrange has already queued or withheld the reply and set any
    // transport fault.
    EXPECT_EQ(h.link.Exchange(8, 0), LinkResult::Failed);
    const LinkFailure& got = h.link.LastFailure();
    EXPECT_EQ(got.cause, c.expected.cause);
    EXPECT_EQ(got.errorCode, c.expected.errorCode);
    EXPECT_EQ(got.order, c.expected.order) << "the request's order, not the reply's";
    EXPECT_EQ(got.lineStatus, c.expected.lineStatus);
    EXPECT_EQ(DescribeFailure(got), c.words);
}

// Operations that read a fixed number of reply bytes turn a good but short reply into a
// failure; each has to leave ShortReply, not the cause of some earlier failure.
struct ShortReplyCase {
    const char* name;
    std::uint8_t order;
    // Data bytes in the scripted reply, chosen so the operation finds it too short; for the
    // measurement, ReplyHolds(60) passes below, so 59 is one byte short.
    std::size_t sent;
    // Runs the operation against the link and returns whether it succeeded.
    std::function<bool(SensorLink&)> run;
};

void PrintTo(const ShortReplyCase& c, std::ostream* os) {
    *os << c.name;
}

const ShortReplyCase kShortReplyCases[] = {
    {"Measurement", 8, 59,
     [](SensorLink& l) {
         measure::MeasurementFrame frame;
         return Succeeded(RequestMeasurement(l, frame));
     }},
    {"Video", 9, 511,
     [](SensorLink& l) {
         measure::VideoFrame video;
         ReceivedCurves curves;
         return Succeeded(RequestVideo(l, VideoKind::Signals, video, curves));
     }},
    {"Teach", 6, 79,
     [](SensorLink& l) {
         auto frame = params::ParameterFrame::StartValues();
         return Succeeded(TeachSetpoint(l, frame));
     }},
    {"GetFrameFromRam", 2, 40,
     [](SensorLink& l) {
         auto frame = params::ParameterFrame::StartValues();
         ReceivedCurves curves;
         return GetFrame(l, params::ParameterSource::Ram, frame, curves, {}).frameReceived;
     }},
    {"CalibrationRecords", 24, 10,
     [](SensorLink& l) {
         // records.size() asks for 56 bytes while the scripted reply carries 10.
         std::array<std::uint8_t, 56> records{};
         return Succeeded(calib::ReadCalibrationRecords(l, records, records.size()));
     }},
};

class ShortReplyFailure : public ::testing::TestWithParam<ShortReplyCase> {};

INSTANTIATE_TEST_SUITE_P(Operations, ShortReplyFailure, ::testing::ValuesIn(kShortReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An ErrorReply on order 5 is recorded first, so a ShortReply cause with this operation's order
// can only come from the operation itself.
TEST_P(ShortReplyFailure, IsRecordedAsAShortReply) {
    const ShortReplyCase& c = GetParam();
    LinkHarness h;
    h.Reply(SensorReply(0, 25)); // an earlier failure of another kind
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Failed);
    h.Reply(SensorReply(c.order, 0, Pattern(c.sent)));
    EXPECT_FALSE(c.run(h.link));
    EXPECT_EQ(h.link.LastFailure().cause, FailureCause::ShortReply);
    EXPECT_EQ(h.link.LastFailure().order, c.order);
    EXPECT_EQ(DescribeFailure(h.link.LastFailure()), "reply too short");
}

// ReplyHolds records the failure itself: asking for exactly the 60 bytes received leaves None, and
// asking for 61 leaves ShortReply.
TEST(ReplyHolds, AReplyOfExactlyTheNeededLengthIsNoFailure) {
    LinkHarness h;
    h.Reply(SensorReply(8, 0, Pattern(60)));
    ASSERT_EQ(h.link.Exchange(8, 0), LinkResult::Ok);
    EXPECT_TRUE(h.link.ReplyHolds(60));
    EXPECT_EQ(h.link.LastFailure().cause, FailureCause::None);
    EXPECT_FALSE(h.link.ReplyHolds(61));
    EXPECT_EQ(h.link.LastFailure().cause, FailureCause::ShortReply);
}

// A good exchange leaves the last failure in place, FailureCount grows once per failed exchange,
// and reattaching the transport does not reset the count.
TEST(LastFailure, StaysThroughGoodExchangesUntilTheNextFailure) {
    LinkHarness h(CommType::Tcp);
    h.Reply(WithByte(SensorReply(5), 7, 0x00));
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Failed);
    h.Reply(SensorReply(5));
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Ok);
    EXPECT_EQ(h.link.LastFailure().cause, FailureCause::HeaderCrc);
    EXPECT_EQ(h.link.FailureCount(), 1u);
    h.Reply(SensorReply(0, 25));
    ASSERT_EQ(h.link.Exchange(11, 0), LinkResult::Failed);
    EXPECT_EQ(h.link.LastFailure().cause, FailureCause::ErrorReply);
    EXPECT_EQ(h.link.LastFailure().order, 11);
    h.Reply(SensorReply(0, 25));
    ASSERT_EQ(h.link.Exchange(11, 0), LinkResult::Failed);
    EXPECT_EQ(h.link.FailureCount(), 3u) << "the same cause twice is two failures";
    h.link.Attach(&h.transport);
    EXPECT_EQ(h.link.FailureCount(), 3u);
}

// A refusal while busy and a quit request both end their exchanges as Failed, yet neither replaces
// the ErrorReply of order 5 nor raises the count.
TEST(LastFailure, QuitAndBusyRefusalAreNoFailedExchanges) {
    LinkHarness h;
    h.Reply(SensorReply(0, 25));
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Failed);
    h.transport.onWait = [&] {
        EXPECT_EQ(h.link.Exchange(9, 0), LinkResult::Failed) << "refused while busy";
        h.link.RequestQuit();
    };
    EXPECT_EQ(h.link.Exchange(8, 0), LinkResult::Failed);
    EXPECT_EQ(h.link.LastFailure().cause, FailureCause::ErrorReply);
    EXPECT_EQ(h.link.LastFailure().order, 5);
    EXPECT_EQ(h.link.FailureCount(), 1u);
}

// No reply is scripted, so the first exchange fails with NoReply; attaching a transport clears the
// cause to None, and the listener runs once for each change.
TEST(LastFailure, ANewTransportStartsWithoutOneAndTheListenerHearsEveryChange) {
    LinkHarness h;
    std::vector<FailureCause> heard;
    h.link.SetFailureListener([&] { heard.push_back(h.link.LastFailure().cause); });
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Failed);
    h.link.Attach(&h.transport);
    EXPECT_EQ(h.link.LastFailure().cause, FailureCause::None);
    EXPECT_EQ(heard, (std::vector<FailureCause>{FailureCause::NoReply, FailureCause::None}));
}

// The trace ends a failed exchange with its cause, after the frames it judged.
class TraceLines final : public FrameObserver {
  public:
    // Formats each frame as the link reports it, so the lines keep the order in which frames were
    // judged.
    void OnFrame(const FrameRecord& record) override { lines.push_back(FrameTraceLine(record)); }
    void OnFailure(const LinkFailure& failure, double seconds) override {
        std::string line;
        FormatFailureRecord(failure, seconds, 0.0, line);
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

// A corrupted data byte at offset 3 gives four lines: the third is the RX data line marked CRC BAD
// and the last is the failure line. A good exchange then adds three frame lines and no failure
// line.
TEST(FailureTrace, FollowsTheJudgedFramesWithTheCause) {
    LinkHarness h(CommType::Tcp);
    TraceLines trace;
    h.link.SetFrameObserver(&trace);
    h.Reply(WithByte(SensorReply(8, 0, Pattern(60)), 8 + 3, 0x00));
    ASSERT_EQ(h.link.Exchange(8, 0), LinkResult::Failed);
    ASSERT_EQ(trace.lines.size(), 4u);
    EXPECT_NE(trace.lines[2].find("RX data order=8 param=0 length=60 CRC BAD"), std::string::npos);
    EXPECT_NE(trace.lines[3].find(" FAILED order=8: reply data CRC damaged"), std::string::npos)
        << trace.lines[3];
    h.Reply(SensorReply(8, 0, Pattern(60)));
    ASSERT_EQ(h.link.Exchange(8, 0), LinkResult::Ok);
    EXPECT_EQ(trace.lines.size(), 7u) << "a good exchange has no failure line";
}

} // namespace
} // namespace korvo::link
