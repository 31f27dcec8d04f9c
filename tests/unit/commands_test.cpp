/*
 * Runs every link operation in one shared table against a scripted sensor, once over RS-232 and
 * once over TCP. For each operation it checks the single 8-byte request, the status text left on
 * success, on silence, on an error reply and on a short reply, and that a failure writes nothing
 * to its targets. Each case builds a fresh LinkHarness, queues replies with Reply before calling
 * the operation, then reads the transport's recorded requests and the link status. Further tests
 * cover the announcement shown while a reply is awaited, which destination each video kind fills,
 * and the refusal of operations started from inside another transfer's wait.
 */
#include "link/commands.h"
#include "link/measurement_request.h"
#include "support/link_harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::link {
namespace {

using testing::LinkHarness;
using testing::Pattern;
using testing::SensorReply;

// Everything an operation may write besides the link.
struct Targets {
    // Each run gets a fresh Targets, so copying one before a call lets a test check that a failed
    // operation left all four destinations unchanged.
    params::ParameterFrame frame = params::ParameterFrame::StartValues();
    measure::MeasurementFrame measurement;
    measure::VideoFrame video;
    ReceivedCurves curves;
};

// One table row per operation. order and param are what must appear at byte 1 and bytes 2-3 of the
// request. replyBytes is the data length a success reply carries, and 0 marks operations that read
// no data. The three strings are the exact statuses expected after success, after an RS-232
// failure and after a TCP failure.
struct Operation {
    const char* name;
    // Every operation is wrapped to this one signature, so the loops below can run all of them the
    // same way whatever they write.
    std::function<LinkResult(SensorLink&, Targets&)> run;
    std::uint8_t order;
    std::uint16_t param;
    std::size_t replyBytes;
    LinkResult okResult;
    std::string okText;
    std::string rs232Failure;
    std::string tcpFailure;
};

// Lets all four video rows share RequestVideo while each writes into the same Targets' video frame
// and curves.
LinkResult Video(SensorLink& link, Targets& t, VideoKind kind) {
    return RequestVideo(link, kind, t.video, t.curves);
}

// All four video kinds must leave exactly this text on success.
const std::string kVideoOk = "Transmission successful  - Line Ok!";

// The four video rows share order 9 and differ only in param (0, 1, 4, 5). The param check in the
// first test shows these are the values of Signals, BothCurves, MasterCurve and SlaveCurve.
// Signals and BothCurves read 512 bytes, the two single-curve kinds 256. BaudChange sends order
// 190 with param 2 and uses the same failure text on both links.
std::vector<Operation> Catalogue() {
    return {
        {"Teach", [](auto& l, auto& t) { return TeachSetpoint(l, t.frame); }, 6, 0, 80,
         LinkResult::Ok, "TEACH new setpoint value ... -> Ok!", "Teach-Error:Timeout RS232-Line!",
         "Teach-Error:Timeout TCP-Server-error!"},
        {"Reset", [](auto& l, auto&) { return ResetOutputs(l); }, 11, 0, 0, LinkResult::Ok,
         "RESET analog/digital output ... -> Ok!", "Reset-Error:Timeout RS232-Line!",
         "Reset-Error:Timeout TCP-Server-error!"},
        {"SaveMasterThreshold", [](auto& l, auto&) { return SaveMasterVideoThreshold(l, 42); }, 13,
         42, 0, LinkResult::Ok, "SAVE MASTER video-threshold to EEPROM ... -> Ok!",
         "VTHD-MA Write-Error:Timeout RS232-Line!",
         "VTHD-MA Write-Error:Timeout TCP-Server-error!"},
        {"SaveSlaveThreshold", [](auto& l, auto&) { return SaveSlaveVideoThreshold(l, 77); }, 14,
         77, 0, LinkResult::Ok, "SAVE SLAVE video-threshold to EEPROM ... -> Ok!",
         "VTHD-SL Write-Error:Timeout RS232-Line!",
         "VTHD-SL Write-Error:Timeout TCP-Server-error!"},
        {"Measurement", [](auto& l, auto& t) { return RequestMeasurement(l, t.measurement); }, 8, 0,
         60, LinkResult::Ok, "Transmission successful - Line Ok!", "Timeout RS232-Line!",
         "TCP-Server-error!"},
        {"VideoSignals", [](auto& l, auto& t) { return Video(l, t, VideoKind::Signals); }, 9, 0,
         512, LinkResult::Ok, kVideoOk, "Timeout RS232-Line!", "TCP-Server-error!"},
        {"BothCurves", [](auto& l, auto& t) { return Video(l, t, VideoKind::BothCurves); }, 9, 1,
         512, LinkResult::Ok, kVideoOk, "Timeout RS232-Line!", "TCP-Server-error!"},
        {"MasterCurve", [](auto& l, auto& t) { return Video(l, t, VideoKind::MasterCurve); }, 9, 4,
         256, LinkResult::Ok, kVideoOk, "Timeout RS232-Line!", "TCP-Server-error!"},
        {"SlaveCurve", [](auto& l, auto& t) { return Video(l, t, VideoKind::SlaveCurve); }, 9, 5,
         256, LinkResult::Ok, kVideoOk, "Timeout RS232-Line!", "TCP-Server-error!"},
        {"BaudChange", [](auto& l, auto&) { return ChangeSensorBaudRate(l, 2); }, 190, 2, 0,
         LinkResult::Ok, "Baudrate-change OK!", "Timeout: changing RS-232-baudrate...",
         "Timeout: changing RS-232-baudrate..."},
    };
}

// Parameterised on CommType, so each catalogue test loops over every row once per link kind.
class CatalogueOnBothLinks : public ::testing::TestWithParam<CommType> {
  protected:
    const std::string& FailureText(const Operation& op) const {
        // Picks the row's failure text for the link kind this test instance runs on.
        return GetParam() == CommType::Tcp ? op.tcpFailure : op.rs232Failure;
    }
};

// The name generator gives the instances readable suffixes, Rs232 and Tcp, instead of indices.
INSTANTIATE_TEST_SUITE_P(Link, CatalogueOnBothLinks,
                         ::testing::Values(CommType::Rs232, CommType::Tcp), [](const auto& info) {
                             return info.param == CommType::Tcp ? std::string("Tcp")
                                                                : std::string("Rs232");
                         });

// A reply with the row's order, 0 in the second field and replyBytes of pattern data must give
// okResult and okText. The transport must have seen exactly one 8-byte request, with the order at
// byte 1 and the param as a 16-bit value at bytes 2-3.
TEST_P(CatalogueOnBothLinks, SuccessSendsOneBareRequestAndLeavesTheSuccessText) {
    for (const Operation& op : Catalogue()) {
        SCOPED_TRACE(op.name);
        // A new harness per row keeps queued replies and recorded requests from one row out of the
        // next.
        LinkHarness h(GetParam());
        Targets t;
        h.Reply(SensorReply(op.order, 0, Pattern(op.replyBytes)));
        EXPECT_EQ(op.run(h.link, t), op.okResult);
        EXPECT_EQ(h.link.Status().str(), op.okText);
        ASSERT_EQ(h.transport.requests.size(), 1u);
        const auto& sent = h.transport.requests[0];
        EXPECT_EQ(sent.size(), 8u);
        EXPECT_EQ(sent[1], op.order);
        EXPECT_EQ(ReadU16(&sent[2]), op.param);
    }
}

// No reply is queued, so the exchange times out, and each operation must overwrite the link's own
// timeout text with its per-link failure text.
TEST_P(CatalogueOnBothLinks, SilenceEndsWithTheOperationsOwnFailureText) {
    for (const Operation& op : Catalogue()) {
        SCOPED_TRACE(op.name);
        LinkHarness h(GetParam());
        Targets t;
        EXPECT_EQ(op.run(h.link, t), LinkResult::Failed);
        EXPECT_EQ(h.link.Status().str(), FailureText(op));
    }
}

TEST_P(CatalogueOnBothLinks, ErrorReplyTextIsReplacedByTheOperationsText) {
    for (const Operation& op : Catalogue()) {
        SCOPED_TRACE(op.name);
        LinkHarness h(GetParam());
        Targets t;
        // A reply with order 0, a nonzero value where success replies carry 0, and no data.
        // Whatever text the link derives from it must be replaced by the operation's failure text.
        h.Reply(SensorReply(0, 25));
        EXPECT_EQ(op.run(h.link, t), LinkResult::Failed);
        EXPECT_EQ(h.link.Status().str(), FailureText(op));
    }
}

// The rest of RxBuffer is zeros; taking it as sensor data would corrupt the records.
TEST_P(CatalogueOnBothLinks, ReplyShorterThanTheOperationReadsIsAFailure) {
    for (const Operation& op : Catalogue()) {
        // Rows that read no data cannot get a short reply, so they are skipped.
        if (op.replyBytes == 0) {
            continue;
        }
        SCOPED_TRACE(op.name);
        LinkHarness h(GetParam());
        Targets t;
        // This snapshot is compared field by field after the failed call to prove nothing was
        // partly written.
        const Targets before = t;
        // Two bytes short of what the row reads. For example, Measurement gets 58 of its 60 bytes
        // and must still fail.
        h.Reply(SensorReply(op.order, 0, Pattern(op.replyBytes - 2)));
        EXPECT_EQ(op.run(h.link, t), LinkResult::Failed);
        EXPECT_EQ(h.link.Status().str(), FailureText(op));
        EXPECT_EQ(t.frame, before.frame);
        EXPECT_EQ(t.measurement.bytes(), before.measurement.bytes());
        EXPECT_EQ(t.video.bytes(), before.video.bytes());
        EXPECT_EQ(t.curves.master, before.curves.master);
        EXPECT_EQ(t.curves.slave, before.curves.slave);
    }
}

// Each announced operation must show its announcement as the status while the reply is
// outstanding, then append " -> Ok!" once it succeeds.
TEST(AnnouncedOrders, AnnouncementIsTheStatusWhileTheReplyIsAwaited) {
    const struct {
        std::function<LinkResult(SensorLink&)> run;
        std::string announcement;
    } cases[] = {
        {[](SensorLink& l) {
             params::ParameterFrame f;
             return TeachSetpoint(l, f);
         },
         "TEACH new setpoint value ..."},
        {[](SensorLink& l) { return ResetOutputs(l); }, "RESET analog/digital output ..."},
        {[](SensorLink& l) { return SaveMasterVideoThreshold(l, 1); },
         "SAVE MASTER video-threshold to EEPROM ..."},
        {[](SensorLink& l) { return SaveSlaveVideoThreshold(l, 1); },
         "SAVE SLAVE video-threshold to EEPROM ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announcement);
        LinkHarness h;
        std::string seen;
        // onWait runs while the link is waiting for the reply, so it captures the status the user
        // would see at that moment.
        h.transport.onWait = [&] { seen = h.link.Status().str(); };
        // The reply is delayed by 0.3 so that the transport actually waits and onWait fires before
        // the reply arrives.
        h.Reply(SensorReply(6, 0, Pattern(80)), 0.3);
        EXPECT_EQ(c.run(h.link), LinkResult::Ok);
        EXPECT_EQ(seen, c.announcement);
        EXPECT_EQ(h.link.Status().str(), c.announcement + " -> Ok!");
    }
}

// On success the 80 reply bytes overwrite the frame from its first byte. A later failed teach must
// leave the taught frame as it was.
TEST(TeachSetpoint, ReplyReplacesTheWholeFrameAndAFailureKeepsIt) {
    LinkHarness h;
    auto frame = params::ParameterFrame::StartValues();
    const auto taught = Pattern(80, 40);
    h.Reply(SensorReply(6, 0, taught));
    ASSERT_EQ(TeachSetpoint(h.link, frame), LinkResult::Ok);
    EXPECT_TRUE(std::equal(taught.begin(), taught.end(), frame.bytes().begin()));

    const auto kept = frame;
    // Delayed by 5.0, the reply arrives after the link has stopped waiting, so the exchange fails.
    h.Reply(SensorReply(6, 0, Pattern(80, 1)), 5.0); // too late
    EXPECT_EQ(TeachSetpoint(h.link, frame), LinkResult::Failed);
    EXPECT_EQ(frame, kept);
}

// Runs over TCP to show the same copy rule holds there. The second call has no queued reply, so it
// fails.
TEST(RequestMeasurement, SuccessCopiesTheSixtyBytesAndFailureKeepsTheFrame) {
    LinkHarness h(CommType::Tcp);
    measure::MeasurementFrame m;
    const auto data = Pattern(60, 9);
    h.Reply(SensorReply(8, 0, data));
    ASSERT_EQ(RequestMeasurement(h.link, m), LinkResult::Ok);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), m.bytes().begin()));

    const auto kept = m.bytes();
    EXPECT_EQ(RequestMeasurement(h.link, m), LinkResult::Failed);
    EXPECT_EQ(m.bytes(), kept);
}

// Signals fills only the video frame with all 512 bytes. Each curve kind decodes its 256-byte half
// through CurveFromBytes into the matching curve and leaves the video frame alone.
TEST(RequestVideo, EachKindFillsOnlyItsOwnDestination) {
    const auto master = Pattern(256, 1);
    const auto slave = Pattern(256, 101);
    // both is the master bytes followed by the slave bytes, the 512-byte layout the two-curve
    // kinds receive.
    std::vector<std::uint8_t> both(master);
    both.insert(both.end(), slave.begin(), slave.end());
    const auto masterCurve = measure::CurveFromBytes(master.data());
    const auto slaveCurve = measure::CurveFromBytes(slave.data());
    // A value-initialised curve, the state a fresh ReceivedCurves is expected to hold for a
    // destination the kind does not write.
    const measure::VideoCurve untouched{};

    const struct {
        VideoKind kind;
        std::vector<std::uint8_t> reply;
        bool videoFilled;
        measure::VideoCurve master;
        measure::VideoCurve slave;
    } cases[] = {
        {VideoKind::Signals, both, true, untouched, untouched},
        {VideoKind::BothCurves, both, false, masterCurve, slaveCurve},
        {VideoKind::MasterCurve, master, false, masterCurve, untouched},
        {VideoKind::SlaveCurve, slave, false, untouched, slaveCurve},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        LinkHarness h;
        measure::VideoFrame video;
        ReceivedCurves curves;
        h.Reply(SensorReply(9, static_cast<std::uint16_t>(c.kind), c.reply));
        ASSERT_EQ(RequestVideo(h.link, c.kind, video, curves), LinkResult::Ok);
        // The video frame holds the combined bytes only for Signals, so this is false for every
        // curve kind.
        EXPECT_EQ(std::equal(both.begin(), both.end(), video.bytes().begin()), c.videoFilled);
        EXPECT_EQ(curves.master, c.master);
        EXPECT_EQ(curves.slave, c.slave);
    }
}

// A curve prefilled with 7 must keep its value when the slave-curve request times out.
TEST(RequestVideo, FailureKeepsTheOldCurves) {
    LinkHarness h;
    measure::VideoFrame video;
    ReceivedCurves curves;
    curves.slave.fill(7);
    EXPECT_EQ(RequestVideo(h.link, VideoKind::SlaveCurve, video, curves), LinkResult::Failed);
    EXPECT_EQ(curves.slave[127], 7);
}

// A button callback running inside the wait of a transfer cycle calls an operation directly.
TEST(CatalogueWhileBusy, OperationsFromInsideAWaitAreRefusedWithoutSideEffects) {
    LinkHarness h;
    h.Reply(SensorReply(8, 0, Pattern(60)), 0.2);
    auto frame = params::ParameterFrame::StartValues();
    const auto kept = frame;
    LinkResult teach = LinkResult::Ok;
    LinkResult measure = LinkResult::Ok;
    measure::MeasurementFrame innerMeasurement;
    std::string statusAfterTeach;
    // once limits the nested calls to the first wait, so any further wait cannot start them again.
    bool once = true;
    h.transport.onWait = [&] {
        if (!once) {
            return;
        }
        once = false;
        teach = TeachSetpoint(h.link, frame);
        statusAfterTeach = h.link.Status().str();
        measure = RequestMeasurement(h.link, innerMeasurement);
    };
    measure::MeasurementFrame outer;
    EXPECT_EQ(RequestMeasurement(h.link, outer), LinkResult::Ok);
    EXPECT_EQ(teach, LinkResult::Failed);
    EXPECT_EQ(statusAfterTeach, "LINK BUSY - REQUEST REFUSED!");
    EXPECT_EQ(frame, kept);
    EXPECT_EQ(measure, LinkResult::Failed);
    // Only the outer request was sent, which proves that the refused calls never touched the
    // transport.
    EXPECT_EQ(h.transport.requests.size(), 1u);
    // After the refusals the outer measurement still copies its own reply's data.
    EXPECT_EQ(outer.bytes()[0], Pattern(60)[0]);
}

} // namespace
} // namespace korvo::link
