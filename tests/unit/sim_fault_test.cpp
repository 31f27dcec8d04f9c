// Fault injection: each option bends exactly the replies it names, the way a client would
// notice it.
#include "link/crc8.h"
#include "sim/frame_codec.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

namespace korvo::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each order number selects its own bit in the OrderSet, so an order above the set's size is out
// of range for set().
sim::OrderSet Orders(std::initializer_list<int> orders) {
    sim::OrderSet set;
    for (const int o : orders) {
        set.set(static_cast<std::size_t>(o));
    }
    return set;
}

// A header passes when at least 8 bytes are there and the CRC-8 over those 8 bytes, with the
// stored CRC included, comes out zero.
bool HeaderGood(const Bytes& reply) {
    return reply.size() >= 8 && link::Crc8(reply.data(), 0, 8) == 0;
}

// The data CRC is kept in header byte 6 and covers everything after the 8-byte header. The reply
// must hold at least 8 bytes, because the length is computed as size − 8.
bool DataGood(const Bytes& reply) {
    return link::Crc8(reply.data(), 8, reply.size() - 8) == reply[6];
}

// Only replies to listed orders are dropped. The request still yields exactly one plan, marked
// Silent, and order 11 sent right after is answered normally.
TEST(SimFaults, SilentOrderIsNotAnsweredOthersAre) {
    sim::FaultOptions faults;
    faults.silentOrders = Orders({5});
    SimHarness sim(SimHarness::StillConfig(), faults);
    EXPECT_TRUE(sim.Send(RequestFrame(5)).empty());
    ASSERT_EQ(sim.lastPlans.size(), 1u) << "the request is still consumed";
    EXPECT_TRUE(sim.lastPlans[0].Silent());
    EXPECT_EQ(sim.Send(RequestFrame(11)), ReplyFrame(11));
}

// silent = true drops every reply, including the comm-error reply that a request with a flipped
// header byte would otherwise get.
TEST(SimFaults, SilentAnswersNothingNotEvenDamagedRequests) {
    sim::FaultOptions faults;
    faults.silent = true;
    SimHarness sim(SimHarness::StillConfig(), faults);
    Bytes damaged = RequestFrame(8);
    damaged[7] ^= 1;
    EXPECT_TRUE(sim.Send(RequestFrame(5)).empty());
    EXPECT_TRUE(sim.Send(damaged, 3.0).empty());
}

// errorReplies maps an order to an error code. That order is answered with EncodeErrorReply of the
// code and not carried out, so the 80-byte RAM write under order 1 leaves RAM at the start values.
TEST(SimFaults, RefusedOrderIsNotCarriedOut) {
    sim::FaultOptions faults;
    faults.errorReplies[1] = 25;
    faults.errorReplies[11] = 7;
    SimHarness sim(SimHarness::StillConfig(), faults);
    EXPECT_EQ(sim.Send(RequestFrame(11)), sim::EncodeErrorReply(7));
    EXPECT_EQ(sim.Send(RequestFrame(1, 0, Bytes(80, 0))), sim::EncodeErrorReply(25));
    EXPECT_EQ(sim.device.Ram(), params::ParameterFrame::StartValues());
    EXPECT_EQ(sim.Send(RequestFrame(5)), ReplyFrame(5));
}

// A silenced write is dropped before it takes effect, so the EEPROM keeps the start values.
TEST(SimFaults, SilencedOrderIsNotCarriedOut) {
    sim::FaultOptions faults;
    faults.silentOrders = Orders({3});
    SimHarness sim(SimHarness::StillConfig(), faults);
    EXPECT_TRUE(sim.Send(RequestFrame(3, 0, Bytes(80, 0))).empty());
    EXPECT_EQ(sim.device.Eeprom(), params::ParameterFrame::StartValues());
}

// The order 8 reply is 68 bytes, an 8-byte header plus 60 data bytes. Only its header CRC is
// spoiled, the data CRC still checks, and order 10 is unaffected.
TEST(SimFaults, BadHeaderCrcDamagesOnlyTheHeaderCrcOfThatOrder) {
    sim::FaultOptions faults;
    faults.badHeaderCrcOrders = Orders({8});
    SimHarness sim(SimHarness::StillConfig(), faults);
    const Bytes reply = sim.Send(RequestFrame(8));
    ASSERT_EQ(reply.size(), 68u);
    EXPECT_FALSE(HeaderGood(reply));
    EXPECT_TRUE(DataGood(reply));
    EXPECT_TRUE(HeaderGood(sim.Send(RequestFrame(10))));
}

// The order 7 reply is the 8-byte header plus 72 bytes of firmware text. Only the data CRC is
// spoiled.
TEST(SimFaults, BadDataCrcKeepsTheHeaderValid) {
    sim::FaultOptions faults;
    faults.badDataCrcOrders = Orders({7});
    SimHarness sim(SimHarness::StillConfig(), faults);
    const Bytes reply = sim.Send(RequestFrame(7));
    ASSERT_EQ(reply.size(), 80u);
    EXPECT_TRUE(HeaderGood(reply));
    EXPECT_FALSE(DataGood(reply));
}

TEST(SimFaults, AllSelectsEveryOrder) {
    sim::FaultOptions faults;
    // Setting every bit selects all orders, so orders 5 and 2 both get a bad header CRC.
    faults.badHeaderCrcOrders.set();
    SimHarness sim(SimHarness::StillConfig(), faults);
    EXPECT_FALSE(HeaderGood(sim.Send(RequestFrame(5))));
    EXPECT_FALSE(HeaderGood(sim.Send(RequestFrame(2))));
}

// replyOrders rewrites the order byte, byte 1, and replyLengths resize the data, with both CRCs
// made to match the bent reply. Firmware cut from 72 to 40 bytes gives 48 bytes and keeps the
// start of the text. The measurement grown from 60 to 70 data bytes gives 78, with the 10 added
// bytes set to zero.
TEST(SimFaults, ReplyOrderAndLengthBendTheReplyConsistently) {
    sim::FaultOptions faults;
    faults.replyOrders[10] = 11;
    faults.replyLengths[7] = 40;
    faults.replyLengths[8] = 70;
    SimHarness sim(SimHarness::StillConfig(), faults);
    const Bytes hardware = sim.Send(RequestFrame(10));
    EXPECT_EQ(hardware[1], 11);
    EXPECT_TRUE(HeaderGood(hardware));
    const Bytes firmware = sim.Send(RequestFrame(7));
    ASSERT_EQ(firmware.size(), 48u);
    EXPECT_TRUE(HeaderGood(firmware));
    EXPECT_TRUE(DataGood(firmware));
    EXPECT_EQ(std::string(firmware.begin() + 8, firmware.begin() + 26), "KORVO-DX-8-HUB7-3Q");
    const Bytes measurement = sim.Send(RequestFrame(8));
    ASSERT_EQ(measurement.size(), 78u);
    EXPECT_TRUE(DataGood(measurement));
    EXPECT_EQ(Bytes(measurement.end() - 10, measurement.end()), Bytes(10, 0));
}

// delayMs is given in milliseconds and appears in the plan in seconds, so 1800 becomes 1.8. Only
// listed orders are delayed, and order 5 gets 0.
TEST(SimFaults, DelayAppliesToTheNamedOrdersOnly) {
    sim::FaultOptions faults;
    faults.delayMs = 1800;
    faults.delayOrders = Orders({8});
    SimHarness sim(SimHarness::StillConfig(), faults);
    sim.Send(RequestFrame(8));
    EXPECT_DOUBLE_EQ(sim.lastPlans.at(0).delaySeconds, 1.8);
    sim.Send(RequestFrame(5));
    EXPECT_DOUBLE_EQ(sim.lastPlans.at(0).delaySeconds, 0.0);
}

// With no delayOrders, the delay applies to every reply, including the comm-error reply to a
// damaged request.
TEST(SimFaults, DelayWithoutOrderDelaysEveryReplyEvenCommErrors) {
    sim::FaultOptions faults;
    faults.delayMs = 300;
    SimHarness sim(SimHarness::StillConfig(), faults);
    Bytes damaged = RequestFrame(8);
    damaged[7] ^= 1;
    sim.Send(damaged);
    EXPECT_DOUBLE_EQ(sim.lastPlans.at(0).delaySeconds, 0.3);
}

// A damaged request's order cannot be read, so order-based faults do not apply. Although order 8
// is silenced, the request gets the kErrorComm reply.
TEST(SimFaults, OrderFaultsDoNotHitDamagedRequestsWhoseOrderIsUnknown) {
    sim::FaultOptions faults;
    faults.silentOrders = Orders({8});
    SimHarness sim(SimHarness::StillConfig(), faults);
    Bytes damaged = RequestFrame(8);
    damaged[7] ^= 1;
    EXPECT_EQ(sim.Send(damaged), sim::EncodeErrorReply(sim::kErrorComm));
}

// faultCount is counted per fault. The data CRC fault on order 8 and the silence on order 5 each
// fire twice while interleaved, then both orders are answered normally.
TEST(SimFaults, FaultCountLimitsEachFaultThenTheLinkRecovers) {
    sim::FaultOptions faults;
    faults.badDataCrcOrders = Orders({8});
    faults.silentOrders = Orders({5});
    faults.faultCount = 2;
    SimHarness sim(SimHarness::StillConfig(), faults);
    EXPECT_FALSE(DataGood(sim.Send(RequestFrame(8))));
    EXPECT_TRUE(sim.Send(RequestFrame(5)).empty());
    EXPECT_FALSE(DataGood(sim.Send(RequestFrame(8))));
    EXPECT_TRUE(sim.Send(RequestFrame(5)).empty());
    EXPECT_TRUE(DataGood(sim.Send(RequestFrame(8))));
    EXPECT_EQ(sim.Send(RequestFrame(5)), ReplyFrame(5));
}

// Because of the error reply, no baud change is planned and the device stays at index 4, the still
// config's baud index.
TEST(SimFaults, ErrorReplyToABaudChangeDoesNotSwitchTheLine) {
    sim::FaultOptions faults;
    faults.errorReplies[190] = 25;
    SimHarness sim(SimHarness::StillConfig(), faults);
    sim.Send(RequestFrame(190, 1));
    EXPECT_FALSE(sim.lastPlans.at(0).baudIndexAfter.has_value());
    EXPECT_EQ(sim.device.BaudIndex(), 4);
}

// A soak run relies on the schedule: the Nth request of the counted orders, and only it, gets
// the next kind in turn, and each kind bends the reply the way its name says.
TEST(SimFaults, ScheduleHitsEveryNthCountedRequestWithTheNextKind) {
    sim::FaultOptions faults;
    faults.schedule.every = 2;
    faults.schedule.orders = Orders({8});
    SimHarness sim(SimHarness::StillConfig(), faults);
    // Each call sends an uncounted order 5, then two order 8 requests. Only the second order 8
    // request is the second counted one, so it alone gets the next kind, and the lambda returns
    // its plan. The rotation seen is late, bad header, bad data, error, short with 30 data bytes,
    // close connection, and then late again.
    const auto nth = [&] {
        EXPECT_EQ(sim.Send(RequestFrame(5)), ReplyFrame(5)) << "an uncounted order is spared";
        const Bytes good = sim.Send(RequestFrame(8));
        EXPECT_TRUE(HeaderGood(good) && DataGood(good) && good.size() == 68u);
        sim.Send(RequestFrame(8));
        return sim.lastPlans.at(0);
    };
    const sim::PlannedReply late = nth();
    EXPECT_EQ(late.delaySeconds, sim::kScheduledLateSeconds);
    EXPECT_TRUE(HeaderGood(late.bytes) && DataGood(late.bytes));
    const sim::PlannedReply badHeader = nth();
    EXPECT_FALSE(HeaderGood(badHeader.bytes));
    EXPECT_EQ(badHeader.delaySeconds, 0.0);
    const sim::PlannedReply badData = nth();
    EXPECT_TRUE(HeaderGood(badData.bytes));
    EXPECT_FALSE(DataGood(badData.bytes));
    EXPECT_EQ(nth().bytes, sim::EncodeErrorReply(sim::kScheduledErrorCode));
    const sim::PlannedReply shortReply = nth();
    ASSERT_EQ(shortReply.bytes.size(), 8u + 30u);
    EXPECT_TRUE(HeaderGood(shortReply.bytes) && DataGood(shortReply.bytes));
    const sim::PlannedReply closing = nth();
    EXPECT_TRUE(closing.closeConnection);
    EXPECT_TRUE(closing.Silent());
    EXPECT_TRUE(nth().delaySeconds == sim::kScheduledLateSeconds) << "the rotation starts again";
}

// ParseScheduledFaults reads a comma-separated list of kinds in order. With every = 1 and no order
// filter, each request counts, so orders 8, 5 and 8 get short, late and short. An empty item or an
// unknown name fails, and the error text names the bad item.
TEST(SimFaults, ScheduleKindsAreTakenInTheGivenOrder) {
    std::string error;
    const auto kinds = sim::ParseScheduledFaults("short,late,short", error);
    ASSERT_TRUE(kinds) << error;
    sim::FaultOptions faults;
    faults.schedule.every = 1;
    faults.schedule.kinds = *kinds;
    SimHarness sim(SimHarness::StillConfig(), faults);
    EXPECT_EQ(sim.Send(RequestFrame(8)).size(), 8u + 30u);
    sim.Send(RequestFrame(5));
    EXPECT_EQ(sim.lastPlans.at(0).delaySeconds, sim::kScheduledLateSeconds);
    EXPECT_EQ(sim.Send(RequestFrame(8)).size(), 8u + 30u);
    EXPECT_FALSE(sim::ParseScheduledFaults("late,,short", error));
    EXPECT_FALSE(sim::ParseScheduledFaults("slow", error));
    EXPECT_NE(error.find("slow"), std::string::npos);
}

} // namespace
} // namespace korvo::testing
