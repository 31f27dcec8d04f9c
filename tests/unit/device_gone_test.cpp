// A serial device that hangs up, or a TCP server that closes, ends the reply wait at once, each
// with its own text: no byte can come after it.
#include "link/sensor_link.h"
#include "support/link_harness.h"

#include <gtest/gtest.h>

namespace korvo::link {
namespace {

using testing::LinkHarness;
using testing::Pattern;
using testing::SensorReply;

// The status text for a serial hang-up; a TCP close gives a different text and a failure cause of
// its own (see ATcpCloseEndsTheWaitAtOnceToo).
constexpr const char* kGone = "SERIAL DEVICE HAS GONE!";

// No reply is queued and the port closes 0.2 s in. A wait under 0.3 s shows that the exchange
// ended soon after the close, instead of running on toward its timeout.
TEST(DeviceGone, AHangUpEndsTheSerialWaitAtOnce) {
    LinkHarness h;
    h.transport.closeAt = h.clock.Now() + 0.2;
    const double waited =
        h.Timed([&] { EXPECT_EQ(h.link.Exchange(8, 0), korvo::link::LinkResult::Failed); });
    EXPECT_LT(waited, 0.3) << "the wait ran on after the hang-up";
    EXPECT_EQ(h.link.Status().str(), kGone);
    // The closed state still reads true after the failed exchange. It is not used up by the
    // exchange that reported it.
    EXPECT_TRUE(h.link.PollPeerClosed());
}

// A port that fails the write already knows the device is gone before the wait begins.
TEST(DeviceGone, AHangUpThatCameWithTheWriteEndsTheWaitAtOnce) {
    LinkHarness h;
    // Closing at the current clock time means the port is already gone when the write is made, so
    // the 0.01 s bound allows almost no waiting.
    h.transport.closeAt = h.clock.Now();
    const double waited =
        h.Timed([&] { EXPECT_EQ(h.link.Exchange(5, 0), korvo::link::LinkResult::Failed); });
    EXPECT_LT(waited, 0.01);
    EXPECT_EQ(h.link.Status().str(), kGone);
}

TEST(DeviceGone, LaterExchangesSayItWithoutWaitingUntilTheLinkIsAttachedAgain) {
    LinkHarness h;
    h.transport.peerClosed = true;
    EXPECT_TRUE(h.link.PollPeerClosed()) << "noticed while no exchange ran";
    EXPECT_EQ(h.link.Status().str(), kGone);
    // Overwriting the status proves that the next exchange writes kGone again itself, rather than
    // the old text just staying in place.
    h.link.Status().Set("something else");
    const double waited =
        h.Timed([&] { EXPECT_EQ(h.link.Exchange(5, 0), korvo::link::LinkResult::Failed); });
    EXPECT_LT(waited, 0.01);
    EXPECT_EQ(h.link.Status().str(), kGone);
    // Attaching the transport again clears the remembered hang-up, so the next exchange waits
    // normally and fails with the plain timeout text.
    h.link.Attach(&h.transport);
    EXPECT_EQ(h.link.Exchange(5, 0), korvo::link::LinkResult::Failed);
    EXPECT_EQ(h.link.Status().str(), "TIMEOUT!") << "a port opened again starts clean";
}

TEST(DeviceGone, AReplyCompleteBeforeTheHangUpStillCounts) {
    LinkHarness h;
    h.Reply(SensorReply(2, 0, Pattern(80)), 0.1);
    // The full reply and the close both come at 0.1 s, and the reply still wins. Byte 79 is the
    // last of the 80-byte payload, so checking it shows the whole payload arrived.
    h.transport.closeAt = h.clock.Now() + 0.1;
    EXPECT_EQ(h.link.Exchange(2, 0), korvo::link::LinkResult::Ok);
    EXPECT_EQ(h.link.ReplyData()[79], Pattern(80)[79]);
}

TEST(DeviceGone, APartReplyBeforeTheHangUpIsNoReply) {
    LinkHarness h;
    const auto reply = SensorReply(2, 0, Pattern(80));
    // Only the first 20 bytes of the frame come, at 0.05 s. The close at 0.1 s must then fail the
    // exchange, not hand the partial frame back as a reply.
    h.transport.Queue({{reply.begin(), reply.begin() + 20}, 0.05});
    h.transport.closeAt = h.clock.Now() + 0.1;
    const double waited =
        h.Timed([&] { EXPECT_EQ(h.link.Exchange(2, 0), korvo::link::LinkResult::Failed); });
    EXPECT_LT(waited, 0.2);
    EXPECT_EQ(h.link.Status().str(), kGone);
}

TEST(DeviceGone, ATcpCloseEndsTheWaitAtOnceToo) {
    LinkHarness h(CommType::Tcp);
    h.transport.closeAt = h.clock.Now() + 0.2;
    const double waited =
        h.Timed([&] { EXPECT_EQ(h.link.Exchange(8, 0), korvo::link::LinkResult::Failed); });
    EXPECT_LT(waited, 0.3) << "the wait ran on after the server closed";
    EXPECT_EQ(h.link.Status().str(), "SERVER HAS CLOSED CONNECTION!");
    EXPECT_EQ(h.link.LastFailure().cause, FailureCause::ServerClosed);
}

} // namespace
} // namespace korvo::link
