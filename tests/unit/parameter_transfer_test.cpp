/*
 * Tests moving the parameter frame over the sensor link. LinkHarness records every request and
 * plays back queued sensor replies; with nothing queued, a request fails. GetFrame reads the frame
 * from RAM or EEPROM, replaces the caller's frame only on success, and may then fetch threshold
 * curves for sensors in AUTO mode. ReadFrame reads the frame alone, and SendFrame writes the
 * frame's 80 bytes. The tests check the orders sent, the frame, the result flags and the link's
 * status text.
 */
#include "link/parameter_transfer.h"
#include "support/link_harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::link {
namespace {

using params::ParameterFrame;
using params::ParameterSource;
using params::Sensor;
using params::SensorField;
using testing::LinkHarness;
using testing::Pattern;
using testing::SensorReply;

// Start frame with the given threshold mode per sensor. Para9 carries a fixed pattern so the tests
// can see reserved words pass through unchanged.
ParameterFrame FrameWithThresholdModes(std::uint32_t master, std::uint32_t slave) {
    auto frame = ParameterFrame::StartValues();
    frame.Set(Sensor::Master, SensorField::VideoThdMode, master);
    frame.Set(Sensor::Slave, SensorField::VideoThdMode, slave);
    frame.Set(Sensor::Master, SensorField::Para9, 0xA5A5); // reserved words travel untouched
    return frame;
}

// Copies the frame's bytes into a vector, the form SensorReply takes as payload.
std::vector<std::uint8_t> BytesOf(const ParameterFrame& frame) {
    return {frame.bytes().begin(), frame.bytes().end()};
}

// Encodes each recorded request from the order at byte 1 and the 16-bit param at bytes 2 and 3.
// For example, 9004 means order 9 with param 4.
std::vector<int> SentOrders(const LinkHarness& h) {
    std::vector<int> orders;
    for (const auto& r : h.transport.requests) {
        orders.push_back(r[1] * 1000 + ReadU16(&r[2])); // order and param in one number
    }
    return orders;
}

class GetFrameBothLinks : public ::testing::TestWithParam<CommType> {};

// Runs each test once per link type, named Rs232 and Tcp.
INSTANTIATE_TEST_SUITE_P(Link, GetFrameBothLinks, ::testing::Values(CommType::Rs232, CommType::Tcp),
                         [](const auto& info) {
                             return info.param == CommType::Tcp ? std::string("Tcp")
                                                                : std::string("Rs232");
                         });

// Order 2 reads RAM and order 4 reads EEPROM. The received frame replaces the start frame, and
// with both sensors in FIX mode no curve order follows.
TEST_P(GetFrameBothLinks, RamAndEepromUseTheirOrdersAndReplaceTheFrame) {
    for (auto [source, order] :
         {std::pair{ParameterSource::Ram, 2}, std::pair{ParameterSource::Eeprom, 4}}) {
        SCOPED_TRACE(order);
        LinkHarness h(GetParam());
        const auto received = FrameWithThresholdModes(0, 0);
        h.Reply(SensorReply(static_cast<std::uint8_t>(order), 0, BytesOf(received)));
        auto frame = ParameterFrame::StartValues();
        ReceivedCurves curves;
        const auto result = GetFrame(h.link, source, frame, curves, {});
        EXPECT_TRUE(result.frameReceived);
        EXPECT_TRUE(result.showFrame);
        EXPECT_EQ(frame, received);
        EXPECT_EQ(h.link.Status().str(), "Parameter-frame received! - Line Ok!");
        EXPECT_EQ(SentOrders(h), std::vector<int>{order * 1000});
    }
}

TEST_P(GetFrameBothLinks, FailureKeepsTheFrameAndReadsTheSerialTextOnEitherLink) {
    // No reply is queued, so the read times out. The frame stays as it was and no curve is tried,
    // and the status shows the RS-232 timeout text even on TCP.
    LinkHarness h(GetParam());
    auto frame = ParameterFrame::StartValues();
    const auto kept = frame;
    ReceivedCurves curves;
    const auto result = GetFrame(h.link, ParameterSource::Ram, frame, curves, {});
    EXPECT_FALSE(result.frameReceived);
    EXPECT_FALSE(result.showFrame) << "pages are not refreshed after a failed get";
    EXPECT_EQ(result.masterCurve, CurveFetch::NotAttempted);
    EXPECT_EQ(frame, kept);
    EXPECT_EQ(h.link.Status().str(), "Timeout-RS-232...");
}

// A File source is not on the link, so nothing is sent and the status keeps the text set before.
// showFrame still asks the pages to show the frame held.
TEST(GetFrame, FileSendsNothingAndOnlyAsksToShowTheFrame) {
    LinkHarness h;
    h.link.Status().Set("unchanged");
    auto frame = FrameWithThresholdModes(1, 1);
    const auto kept = frame;
    ReceivedCurves curves;
    const auto result = GetFrame(h.link, ParameterSource::File, frame, curves, {});
    EXPECT_TRUE(result.showFrame);
    EXPECT_FALSE(result.frameReceived);
    EXPECT_TRUE(h.transport.requests.empty());
    EXPECT_EQ(frame, kept);
    EXPECT_EQ(h.link.Status().str(), "unchanged");
}

// One curve case: threshold modes for both sensors, the GetFrame context, the orders expected and
// the fetch outcome per sensor.
struct CurveCase {
    const char* name;
    std::uint32_t masterMode;
    std::uint32_t slaveMode;
    GetFrameContext context;
    std::vector<int> orders; // order * 1000 + param, in sending order
    CurveFetch master;
    CurveFetch slave;
};

// Curves are requested with order 9, param 4 for MASTER and param 5 for SLAVE. A request is made
// only for a sensor in mode 1, only while the transfer state is Stopped, and only with no teach
// pending; mode 2 fetches nothing.
TEST(GetFrame, ThresholdCurvesAreFetchedOnlyForAutoSensorsWhileIdleAndNoTeachIsPending) {
    using enum CurveFetch;
    constexpr auto kIdle = measure::TransferState::Stopped;
    constexpr auto kRunning = measure::TransferState::Running;
    constexpr auto kFailed = measure::TransferState::Failed;
    const CurveCase cases[] = {
        {"BothFixed", 0, 0, {kIdle, false}, {2000}, NotAttempted, NotAttempted},
        {"MasterAuto", 1, 0, {kIdle, false}, {2000, 9004}, Received, NotAttempted},
        {"SlaveAuto", 0, 1, {kIdle, false}, {2000, 9005}, NotAttempted, Received},
        {"BothAuto", 1, 1, {kIdle, false}, {2000, 9004, 9005}, Received, Received},
        {"TransferRunning", 1, 1, {kRunning, false}, {2000}, NotAttempted, NotAttempted},
        {"TransferFailed", 1, 1, {kFailed, false}, {2000}, NotAttempted, NotAttempted},
        {"TeachPending", 1, 1, {kIdle, true}, {2000}, NotAttempted, NotAttempted},
        {"ModeAboveAuto", 2, 2, {kIdle, false}, {2000}, NotAttempted, NotAttempted},
    };
    const auto masterBytes = Pattern(256, 1);
    const auto slaveBytes = Pattern(256, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkHarness h;
        h.Reply(SensorReply(2, 0, BytesOf(FrameWithThresholdModes(c.masterMode, c.slaveMode))));
        // Curve replies are queued only for the fetches the case expects, so an unexpected request
        // would fail.
        if (c.master == Received) {
            h.Reply(SensorReply(9, 4, masterBytes));
        }
        if (c.slave == Received) {
            h.Reply(SensorReply(9, 5, slaveBytes));
        }
        auto frame = ParameterFrame::StartValues();
        ReceivedCurves curves;
        const auto result = GetFrame(h.link, ParameterSource::Ram, frame, curves, c.context);
        EXPECT_EQ(SentOrders(h), c.orders);
        EXPECT_EQ(result.masterCurve, c.master);
        EXPECT_EQ(result.slaveCurve, c.slave);
        if (c.master == Received) {
            EXPECT_EQ(curves.master, measure::CurveFromBytes(masterBytes.data()));
        }
        if (c.slave == Received) {
            EXPECT_EQ(curves.slave, measure::CurveFromBytes(slaveBytes.data()));
        }
        // More than one order sent means a curve was fetched, and that switches the status to the
        // transmission text.
        const bool fetched = c.orders.size() > 1;
        EXPECT_EQ(h.link.Status().str(), fetched ? "Transmission successful  - Line Ok!"
                                                 : "Parameter-frame received! - Line Ok!");
    }
}

TEST(GetFrame, FailedMasterFetchKeepsItsCurveAndTheSlaveIsStillFetched) {
    LinkHarness h(CommType::Tcp);
    h.Reply(SensorReply(2, 0, BytesOf(FrameWithThresholdModes(1, 1))));
    // A refused MASTER request marks it Failed and keeps its earlier curve, filled with 3
    // beforehand. SLAVE is still fetched, and the status ends with that fetch's success text.
    h.Reply(SensorReply(0, 25)); // the MASTER curve request is refused by the sensor
    h.Reply(SensorReply(9, 5, Pattern(256, 50)));
    auto frame = ParameterFrame::StartValues();
    ReceivedCurves curves;
    curves.master.fill(3);
    const auto result = GetFrame(h.link, ParameterSource::Ram, frame, curves, {});
    EXPECT_TRUE(result.frameReceived);
    EXPECT_EQ(result.masterCurve, CurveFetch::Failed);
    EXPECT_EQ(result.slaveCurve, CurveFetch::Received);
    EXPECT_EQ(curves.master[0], 3);
    EXPECT_EQ(h.link.Status().str(), "Transmission successful  - Line Ok!");
}

TEST(GetFrame, FailedSlaveFetchLeavesItsFailureTextForTheStatusLine) {
    // No reply is queued for the SLAVE curve. Its fetch fails, and the status keeps the TCP
    // failure text rather than the frame-received text.
    LinkHarness h(CommType::Tcp);
    h.Reply(SensorReply(2, 0, BytesOf(FrameWithThresholdModes(0, 1))));
    auto frame = ParameterFrame::StartValues();
    ReceivedCurves curves;
    const auto result = GetFrame(h.link, ParameterSource::Ram, frame, curves, {});
    EXPECT_EQ(result.slaveCurve, CurveFetch::Failed);
    EXPECT_EQ(h.link.Status().str(), "TCP-Server-error!");
}

// A set read for a comparison brings no curves, even from sensors in AUTO: nothing but the
// set must cross the link, and the curves on display stay the sensor's last ones.
TEST(ReadFrame, ReadsTheSetAloneAndKeepsItWholeOnFailure) {
    for (auto [source, order] :
         {std::pair{ParameterSource::Ram, 2}, std::pair{ParameterSource::Eeprom, 4}}) {
        SCOPED_TRACE(order);
        LinkHarness h;
        const auto received = FrameWithThresholdModes(1, 1);
        h.Reply(SensorReply(static_cast<std::uint8_t>(order), 0, BytesOf(received)));
        auto frame = ParameterFrame::StartValues();
        EXPECT_TRUE(ReadFrame(h.link, source, frame));
        EXPECT_EQ(frame, received);
        EXPECT_EQ(SentOrders(h), std::vector<int>{order * 1000});
        EXPECT_EQ(h.link.Status().str(), "Parameter-frame received! - Line Ok!");

        const auto kept = frame;
        // With the reply queue now empty, a second read fails and leaves the frame as it was.
        EXPECT_FALSE(ReadFrame(h.link, source, frame)) << "no second reply";
        EXPECT_EQ(frame, kept);
        EXPECT_EQ(h.link.Status().str(), "Timeout-RS-232...");
    }
    LinkHarness h;
    auto frame = ParameterFrame::StartValues();
    // A File source sends nothing and returns false.
    EXPECT_FALSE(ReadFrame(h.link, ParameterSource::File, frame)) << "a file is not on the link";
    EXPECT_TRUE(h.transport.requests.empty());
}

// Ram and File both send order 1, Eeprom sends order 3. The request is 88 bytes: an 8-byte header
// with the order at byte 1 and the length 80 at bytes 4 and 5, then the frame bytes.
TEST(SendFrame, TargetsItsOrderWithTheEightyFrameBytes) {
    const struct {
        ParameterSource target;
        int order;
    } cases[] = {
        {ParameterSource::Ram, 1},
        {ParameterSource::Eeprom, 3},
        {ParameterSource::File, 1},
    };
    const auto frame = FrameWithThresholdModes(1, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        LinkHarness h;
        // The reply carries the same order as the request, which is what the sensor sends to
        // acknowledge it.
        h.Reply(SensorReply(static_cast<std::uint8_t>(c.order)));
        EXPECT_EQ(SendFrame(h.link, c.target, frame), LinkResult::Ok);
        EXPECT_EQ(h.link.Status().str(), "Transmission successful - Line Ok!");
        ASSERT_EQ(h.transport.requests.size(), 1u);
        const auto& sent = h.transport.requests[0];
        ASSERT_EQ(sent.size(), 88u);
        EXPECT_EQ(sent[1], c.order);
        EXPECT_EQ(ReadU16(&sent[4]), 80);
        EXPECT_TRUE(std::equal(frame.bytes().begin(), frame.bytes().end(), sent.begin() + 8));
    }
}

TEST(SendFrame, FailureReadsTheSendErrorOnBothLinks) {
    // With no reply queued, both link types report the same send-error text.
    for (CommType type : {CommType::Rs232, CommType::Tcp}) {
        LinkHarness h(type);
        EXPECT_EQ(SendFrame(h.link, ParameterSource::Eeprom, ParameterFrame::StartValues()),
                  LinkResult::Failed);
        EXPECT_EQ(h.link.Status().str(), "Transmission error [SEND]!");
    }
}

} // namespace
} // namespace korvo::link
