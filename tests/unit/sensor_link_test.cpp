/*
 * Checks the sensor link end to end: building requests, exchanging them and checking replies on
 * both serial and TCP links. A request or reply is an 8-byte header followed by data. In that
 * header, byte 1 is the order, bytes 2–3 the param, bytes 4–5 the data length (both low byte
 * first), byte 6 the data CRC and byte 7 the header CRC. Each test builds a LinkHarness whose
 * transport records the requests sent, serves queued replies on a clock that tests advance, and
 * runs onWait inside each wait. Exchange builds and sends the request, then waits for the header
 * and then the data. On failure it returns Failed and leaves a text in Status, which some cases
 * keep unchanged. BothLinks repeats a test for Rs232 and Tcp.
 */
#include "link/orders.h"
#include "link/sensor_link.h"
#include "support/link_harness.h"

#include <algorithm>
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

constexpr const char* kPrevious = "previous text";

// The bytes of the i-th request sent; at() throws if fewer were sent.
std::vector<std::uint8_t> Sent(const LinkHarness& h, std::size_t i = 0) {
    return h.transport.requests.at(i);
}

// BuildRequest alone fills TxBuffer and LastHeader. These fixed bytes pin the header layout and
// both CRCs for an empty payload.
TEST(BuildRequest, EchoRequestIsTheKnownEightBytes) {
    LinkHarness h;
    h.link.BuildRequest(5, 0);
    const std::vector<std::uint8_t> head(h.link.TxBuffer().begin(), h.link.TxBuffer().begin() + 8);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C}));
    const FrameHeader& last = h.link.LastHeader();
    EXPECT_EQ(last.order, 5);
    EXPECT_EQ(last.length, 0);
    EXPECT_EQ(last.dataCrc, 0xAA);
    EXPECT_EQ(last.headerCrc, 0x3C);
}

// Param 0x1234 goes out low byte first in bytes 2–3, and the length 80 in bytes 4–5, so the whole
// request is 8 + 80 = 88 bytes.
TEST(BuildRequest, PayloadFollowsTheHeaderWithItsChecksumAndLittleEndianFields) {
    LinkHarness h;
    const auto payload = Pattern(80);
    h.Reply(SensorReply(1));
    ASSERT_EQ(h.link.Exchange(1, 0x1234, payload), LinkResult::Ok);
    const auto sent = Sent(h);
    ASSERT_EQ(sent.size(), 88u);
    EXPECT_EQ(sent[2], 0x34);
    EXPECT_EQ(sent[3], 0x12);
    EXPECT_EQ(sent[4], 80);
    EXPECT_EQ(sent[5], 0);
    EXPECT_EQ(sent[6], Crc8(payload.data(), 0, payload.size()));
    EXPECT_EQ(Crc8(sent.data(), 0, 8), 0) << "header CRC seals bytes 0 to 6";
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), sent.begin() + 8));
}

// One byte over kMaxDataSize is refused by both BuildRequest and Exchange. The refused Exchange
// sends nothing. Exactly kMaxDataSize is accepted.
TEST(BuildRequest, PayloadBeyondTheBufferIsRefusedAndNothingIsSent) {
    LinkHarness h;
    h.link.BuildRequest(5, 0);
    const std::vector<std::uint8_t> tooLong(kMaxDataSize + 1, 0x11);
    EXPECT_FALSE(h.link.BuildRequest(182, 0x1000, tooLong));
    EXPECT_EQ(h.link.LastHeader().order, 5) << "the previous request stays intact";
    EXPECT_EQ(h.link.Exchange(182, 0x1000, tooLong), LinkResult::Failed);
    EXPECT_TRUE(h.transport.requests.empty());
    const std::vector<std::uint8_t> largest(kMaxDataSize, 0x22);
    EXPECT_TRUE(h.link.BuildRequest(182, 0x1000, largest));
}

class BothLinks : public ::testing::TestWithParam<CommType> {};

// The name generator gives each instance a readable suffix instead of a number.
INSTANTIATE_TEST_SUITE_P(Link, BothLinks, ::testing::Values(CommType::Rs232, CommType::Tcp),
                         [](const auto& info) {
                             return info.param == CommType::Tcp ? std::string("Tcp")
                                                                : std::string("Rs232");
                         });

// The request carries no payload, so it is 8 bytes. The reply's data start right after its 8-byte
// header in RxBuffer, so RxBuffer[8] is the first data byte.
TEST_P(BothLinks, GoodReplyFillsLastHeaderAndRxBuffer) {
    LinkHarness h(GetParam());
    const auto data = Pattern(60, 7);
    h.Reply(SensorReply(8, 0xBEEF, data));
    ASSERT_EQ(h.link.Exchange(8, 0), LinkResult::Ok);
    EXPECT_EQ(Sent(h).size(), 8u);
    EXPECT_EQ(h.link.LastHeader().order, 8);
    EXPECT_EQ(h.link.LastHeader().param, 0xBEEF) << "callers read the reply's param here";
    EXPECT_EQ(h.link.LastHeader().length, 60);
    ASSERT_EQ(h.link.ReplyData().size(), 60u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), h.link.ReplyData().begin()));
    EXPECT_EQ(h.link.RxBuffer()[8], 7);
}

// An empty reply queues nothing at all. quitDuringWait makes the transport's wait call
// RequestQuit.
struct FailureCase {
    const char* name;
    std::vector<std::uint8_t> reply; // empty: the sensor stays silent
    bool quitDuringWait;
    std::string expectedStatus;
};

// With reseal, the header CRC is recomputed after the change, so only the changed field is wrong.
// Without reseal, the CRC itself no longer matches.
std::vector<std::uint8_t> WithHeaderByte(std::vector<std::uint8_t> frame, std::size_t i,
                                         std::uint8_t v, bool reseal) {
    frame[i] = v;
    if (reseal) {
        ResealHeader(frame);
    }
    return frame;
}

// badDataCrc flips one bit of data byte 40 and leaves the header valid. Error replies carry order
// 0 with the code in param: 0 and 25 have their own texts, while 7 has none and leaves the
// previous text. A quit also leaves the previous text.
std::vector<FailureCase> FailureTable() {
    auto badDataCrc = SensorReply(2, 0, Pattern(80));
    badDataCrc[8 + 40] ^= 0x01;
    return {
        {"QuitWhileWaiting", {}, true, kPrevious},
        {"Silence", {}, false, "TIMEOUT!"},
        {"HeaderCrcWrong", WithHeaderByte(SensorReply(5), 7, 0x00, false), false,
         "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!"},
        {"StartByteNotU", WithHeaderByte(SensorReply(5), 0, 0x54, true), false,
         "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!"},
        {"ErrorReplyInvalidOrder", SensorReply(0, 0), false, "INVALID ORDER NUMBER!"},
        {"ErrorReplyReduceBaudRate", SensorReply(0, 25), false,
         "COMM ERROR! YOU MAY REDUCE BAUDRATE!"},
        {"ErrorReplyOtherCode", SensorReply(0, 7), false, kPrevious},
        {"DataCrcWrong", badDataCrc, false, "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!"},
    };
}

// Each case starts from kPrevious, so cases that write no text show it unchanged. Busy must be
// false afterwards whatever the failure was.
TEST_P(BothLinks, EveryFailureReturnsMinusOneWithItsText) {
    for (const FailureCase& c : FailureTable()) {
        SCOPED_TRACE(c.name);
        LinkHarness h(GetParam());
        h.link.Status().Set(kPrevious);
        if (!c.reply.empty()) {
            h.Reply(c.reply);
        }
        if (c.quitDuringWait) {
            h.transport.onWait = [&] { h.link.RequestQuit(); };
        }
        EXPECT_EQ(h.link.Exchange(2, 0), LinkResult::Failed);
        EXPECT_EQ(h.link.Status().str(), c.expectedStatus);
        EXPECT_FALSE(h.link.Busy());
    }
}

// Every nonzero XOR mask on every header byte, 255 × kHeaderSize replies in all, must be caught by
// the header check.
TEST_P(BothLinks, ChangingAnyOneHeaderByteGetsTheReplyRejected) {
    const auto good = SensorReply(5, 0x0102);
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        for (int flip = 1; flip < 256; ++flip) {
            LinkHarness h(GetParam());
            auto bad = good;
            bad[i] = static_cast<std::uint8_t>(bad[i] ^ flip);
            h.Reply(bad);
            ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Failed)
                << "byte " << i << " flip " << flip;
            ASSERT_EQ(h.link.Status().str(), "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!");
            // A rejected header must not overwrite LastHeader: the request's param 0 stays, not
            // the reply's 0x0102.
            ASSERT_EQ(h.link.LastHeader().param, 0) << "the request's values stay";
        }
    }
}

// With length 0 the reply is complete after its header, so the link waits only once.
TEST_P(BothLinks, LengthZeroReplyIsCompleteAfterItsHeader) {
    LinkHarness h(GetParam());
    h.Reply(SensorReply(11));
    EXPECT_EQ(h.link.Exchange(11, 0), LinkResult::Ok);
    EXPECT_EQ(h.transport.waits, 1) << "no second wait for data";
}

// An 80-byte reply is followed by a header-only reply. Every byte after the header must then read
// zero, not the earlier data.
TEST_P(BothLinks, RxBufferIsClearedAtTheStartOfEachExchange) {
    LinkHarness h(GetParam());
    h.Reply(SensorReply(2, 0, Pattern(80)));
    ASSERT_EQ(h.link.Exchange(2, 0), LinkResult::Ok);
    h.Reply(SensorReply(5));
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Ok);
    const auto& rx = h.link.RxBuffer();
    EXPECT_TRUE(std::all_of(rx.begin() + 8, rx.end(), [](auto b) { return b == 0; }));
}

// `expected` is the LinkResult as an int: 1 for Ok, -1 for Failed.
struct TimingCase {
    CommType type;
    double headerDelay;
    double tailDelay; // data bytes after the header
    int expected;
};

TEST(ReplyTimeLimits, HeaderAndDataLimitsPerLink) {
    // The cases show the header limit lying between 1.5 and 1.8 s on serial and between 2.0 and
    // 2.1 s on TCP. The data after the header get between 1.4 and 1.6 s on both links.
    const TimingCase cases[] = {
        {CommType::Rs232, 1.5, 0.0, 1},  {CommType::Rs232, 1.8, 0.0, -1},
        {CommType::Tcp, 1.8, 0.0, 1},    {CommType::Tcp, 2.0, 0.0, 1},
        {CommType::Tcp, 2.1, 0.0, -1},   {CommType::Rs232, 0.1, 1.4, 1},
        {CommType::Rs232, 0.1, 1.6, -1}, {CommType::Tcp, 0.1, 1.4, 1},
        {CommType::Tcp, 0.1, 1.6, -1}, // data get 1.5 s on TCP too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tcp " << (c.type == CommType::Tcp) << " header "
                                          << c.headerDelay << " data " << c.tailDelay);
        LinkHarness h(c.type);
        auto reply = SensorReply(8, 0, Pattern(60));
        // The first 8 bytes, the header, arrive after headerDelay. The 60 data bytes follow
        // tailDelaySeconds later.
        ScriptedReply scripted{{reply.begin(), reply.begin() + 8}, c.headerDelay};
        scripted.tail.assign(reply.begin() + 8, reply.end());
        scripted.tailDelaySeconds = c.tailDelay;
        h.transport.Queue(scripted);
        EXPECT_EQ(static_cast<int>(h.link.Exchange(8, 0)), c.expected);
        if (c.expected == -1) {
            EXPECT_EQ(h.link.Status().str(), "TIMEOUT!");
        }
    }
}

// The harness clock is advanced by the transport's waits, not by real time, which is why a 10 ms
// window around 1.5 s can be asserted.
TEST(ReplyTimeLimits, SilentSerialLineTimesOutAfterAboutOneAndAHalfSecondsWithoutSpinning) {
    LinkHarness h;
    const double waited = h.Timed([&] { EXPECT_EQ(h.link.Exchange(5, 0), LinkResult::Failed); });
    EXPECT_GT(waited, 1.5);
    EXPECT_LT(waited, 1.51);
    EXPECT_LE(h.transport.waits, 3) << "the wait sleeps on the transport instead of polling";
    EXPECT_EQ(h.link.Status().str(), "TIMEOUT!");
}

// The reply is due at 1.0 s, but the first wait jumps the clock to 1.6 s. The bytes that came
// during that pass must still be read before the deadline is judged.
TEST(ReplyTimeLimits, BytesThatArriveInTheLastPassCountEvenPastTheDeadline) {
    LinkHarness h;
    h.Reply(SensorReply(5), 1.0);
    bool first = true;
    h.transport.onWait = [&] {
        if (first) {
            first = false;
            h.clock.Advance(1.6); // a slow event handler overran the deadline
        }
    };
    EXPECT_EQ(h.link.Exchange(5, 0), LinkResult::Ok);
}

// With no transport attached, Exchange fails with TIMEOUT without any wait on the clock.
TEST(ReplyTimeLimits, NoTransportFailsAtOnce) {
    LinkHarness h;
    h.link.Attach(nullptr);
    const double waited = h.Timed([&] { EXPECT_EQ(h.link.Exchange(5, 0), LinkResult::Failed); });
    EXPECT_EQ(waited, 0.0);
    EXPECT_EQ(h.link.Status().str(), "TIMEOUT!");
}

// Detaching during the first wait must end the exchange before a second wait, although a reply was
// due.
TEST(ReplyTimeLimits, DisconnectFromInsideTheWaitEndsTheExchangeAtOnce) {
    LinkHarness h;
    h.Reply(SensorReply(5), 1.0);
    h.transport.onWait = [&] { h.link.Attach(nullptr); };
    EXPECT_EQ(h.link.Exchange(5, 0), LinkResult::Failed);
    EXPECT_EQ(h.link.Status().str(), "TIMEOUT!");
    EXPECT_EQ(h.transport.waits, 1) << "the detached transport is not used again";
}

// A quit during the wait fails the exchange without writing a status text, even though the reply
// was due.
TEST_P(BothLinks, QuitDuringTheWaitEndsItAtOnceAndSilently) {
    LinkHarness h(GetParam());
    h.Reply(SensorReply(5), 1.0);
    h.link.Status().Set(kPrevious);
    h.transport.onWait = [&] { h.link.RequestQuit(); };
    EXPECT_EQ(h.link.Exchange(5, 0), LinkResult::Failed)
        << "quit wins over the reply that came in that pass";
    EXPECT_EQ(h.transport.waits, 1);
    EXPECT_EQ(h.link.Status().str(), kPrevious);
    EXPECT_TRUE(h.link.QuitRequested());
}

// `bits` are serial line status flags delivered along with the queued reply.
struct LineStatusCase {
    std::uint16_t bits;
    bool timedOut;
    std::string expected;
};

// The flag texts are appended in a fixed order (INPUT LOST, PARITY, FRAMING), whatever order the
// bits were combined in. A time-out replaces the previous text before they are appended. The flag
// 0x0002 fails the exchange but adds no text.
TEST(LineStatus, SerialLineErrorsAreAppendedInTheirFixedOrder) {
    const LineStatusCase cases[] = {
        {kLineParity, false, "previous text COMM ERROR: PARITY!"},
        {kLineFraming | kLineParity | kLineInputLost, false,
         "previous text COMM ERROR: INPUT LOST! COMM ERROR: PARITY! COMM ERROR: FRAMING!"},
        {kLineFraming, true, "TIMEOUT! COMM ERROR: FRAMING!"},
        {kLineInputLost | kLineFraming, true,
         "TIMEOUT! COMM ERROR: INPUT LOST! COMM ERROR: FRAMING!"},
        {0x0002, false, kPrevious}, // fails, but has no text of its own
        {0x0002, true, "TIMEOUT!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bits " << c.bits << " timed out " << c.timedOut);
        LinkHarness h;
        h.link.Status().Set(kPrevious);
        auto reply = SensorReply(5);
        if (c.timedOut) {
            // Only 5 of the 8 header bytes arrive, so the exchange times out.
            reply.resize(5); // part of a header, the rest was lost on the line
        }
        h.transport.Queue({reply, 0.0, c.bits});
        EXPECT_EQ(h.link.Exchange(5, 0), LinkResult::Failed);
        // Expected texts are cut to kCapacity − 1 characters, the most Status keeps, as the next
        // test shows.
        EXPECT_EQ(h.link.Status().str(), c.expected.substr(0, StatusText::kCapacity - 1));
    }
}

// A single byte plus all three flags gives the longest text. It must fill Status exactly and start
// with the time-out and the first two flag texts.
TEST(LineStatus, AllTextsTogetherStayWithinTheStatusCapacity) {
    LinkHarness h;
    h.transport.Queue({{0x55}, 0.0, kLineInputLost | kLineParity | kLineFraming});
    EXPECT_EQ(h.link.Exchange(5, 0), LinkResult::Failed);
    EXPECT_EQ(h.link.Status().str().size(), StatusText::kCapacity - 1);
    EXPECT_EQ(
        h.link.Status().str().rfind("TIMEOUT! COMM ERROR: INPUT LOST! COMM ERROR: PARITY!", 0), 0u);
}

// The same parity flag that fails a serial exchange is ignored on TCP.
TEST(LineStatus, TcpHasNoLineStatus) {
    LinkHarness h(CommType::Tcp);
    h.transport.Queue({SensorReply(5), 0.0, kLineParity});
    EXPECT_EQ(h.link.Exchange(5, 0), LinkResult::Ok);
}

// The length field in bytes 4–5 is overwritten and the header resealed, so only the length is
// wrong. 3000 bytes follow, and the reply must be refused before any of them are awaited or stored
// past the buffer.
TEST_P(BothLinks, ReplyAnnouncingMoreThanTheBufferHoldsIsABadDataFrame) {
    for (std::uint16_t announced : {std::uint16_t{2041}, std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(announced);
        LinkHarness h(GetParam());
        auto reply = SensorReply(9);
        reply[4] = static_cast<std::uint8_t>(announced & 0xFF);
        reply[5] = static_cast<std::uint8_t>(announced >> 8);
        ResealHeader(reply);
        const auto flood = Pattern(3000);
        reply.insert(reply.end(), flood.begin(), flood.end());
        h.Reply(reply);
        const double waited =
            h.Timed([&] { EXPECT_EQ(h.link.Exchange(9, 0), LinkResult::Failed); });
        EXPECT_EQ(h.link.Status().str(), "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!");
        EXPECT_LT(waited, 0.01) << "rejected without waiting for data that cannot fit";
        EXPECT_LE(h.link.RxCount(), kFrameBufferSize);
        EXPECT_LE(h.link.ReplyData().size(), kMaxDataSize);
    }
}

// Called directly, ReceiveReplyData refuses a count over kMaxDataSize before reading anything.
TEST(ReceiveReplyData, ACountBeyondTheBufferIsRefusedWithoutReading) {
    LinkHarness h;
    EXPECT_EQ(h.link.ReceiveReplyData(kMaxDataSize + 1), LinkResult::Failed);
    EXPECT_EQ(h.link.Status().str(), "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!");
}

// 700 surplus bytes follow a full-size reply. RxCount stops at kFrameBufferSize, and the buffer's
// last byte is the last data byte, not surplus.
TEST(TcpReceive, BytesBeyondTheBufferAreNotStored) {
    LinkHarness h(CommType::Tcp);
    auto reply = SensorReply(9, 0, Pattern(kMaxDataSize));
    const std::vector<std::uint8_t> surplus(700, 0xEE);
    reply.insert(reply.end(), surplus.begin(), surplus.end());
    h.Reply(reply);
    EXPECT_EQ(h.link.Exchange(9, 0), LinkResult::Ok);
    EXPECT_EQ(h.link.RxCount(), kFrameBufferSize);
    EXPECT_EQ(h.link.RxBuffer().back(), Pattern(kMaxDataSize).back());
}

TEST(TcpReceive, ShortReplyFollowedByAFloodStillPassesAndStopsAtTheBufferEnd) {
    LinkHarness h(CommType::Tcp);
    auto reply = SensorReply(8, 0, Pattern(60));
    const std::vector<std::uint8_t> flood(5000, 0xEE);
    reply.insert(reply.end(), flood.begin(), flood.end());
    h.Reply(reply);
    EXPECT_EQ(h.link.Exchange(8, 0), LinkResult::Ok);
    EXPECT_LE(h.link.RxCount(), kFrameBufferSize);
}

// The first reply is due at 2.2 s, after the first exchange has given up, and once the clock is
// advanced it sits on the transport. Order 5 and param 0x0042 show that the second exchange read
// its own reply, not those leftover order-2 bytes.
TEST_P(BothLinks, LeftoverBytesOfALateReplyDoNotBecomeTheNextReply) {
    LinkHarness h(GetParam());
    h.Reply(SensorReply(2, 0, Pattern(80)), 2.2); // arrives after the wait gave up
    ASSERT_EQ(h.link.Exchange(2, 0), LinkResult::Failed);
    h.clock.Advance(1.0);
    ASSERT_GT(h.transport.BytesAvailable(), 0u) << "the late reply is now queued";
    h.Reply(SensorReply(5, 0x0042));
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Ok);
    EXPECT_EQ(h.link.LastHeader().order, 5);
    EXPECT_EQ(h.link.LastHeader().param, 0x0042);
}

// The transport closes 0.05 s into the wait, and that close ends the wait long before the
// time-out.
TEST(PeerClosed, ServerCloseDuringTheWaitIsWhatTheOperatorReads) {
    LinkHarness h(CommType::Tcp);
    h.transport.closeAt = h.clock.Now() + 0.05;
    const double waited = h.Timed([&] { EXPECT_EQ(h.link.Exchange(8, 0), LinkResult::Failed); });
    EXPECT_LT(waited, 0.1) << "the close ends the wait";
    EXPECT_EQ(h.link.Status().str(), "SERVER HAS CLOSED CONNECTION!");
    EXPECT_TRUE(h.link.PollPeerClosed());
    // Later exchanges on the dead connection keep telling why.
    h.transport.onWait = nullptr;
    EXPECT_EQ(h.link.Exchange(8, 0), LinkResult::Failed);
    EXPECT_EQ(h.link.Status().str(), "SERVER HAS CLOSED CONNECTION!");
    // A new connection starts clean.
    h.link.Attach(&h.transport);
    EXPECT_FALSE(h.link.PollPeerClosed());
    // After Attach, no reply is queued, so the plain time-out text shows the close has been
    // forgotten.
    EXPECT_EQ(h.link.Exchange(8, 0), LinkResult::Failed);
    EXPECT_EQ(h.link.Status().str(), "TIMEOUT!");
}

// PollPeerClosed sets the close text even when no exchange is running.
TEST(PeerClosed, CloseNoticedOutsideAnExchangeSetsTheText) {
    LinkHarness h(CommType::Tcp);
    h.transport.peerClosed = true;
    EXPECT_TRUE(h.link.PollPeerClosed());
    EXPECT_EQ(h.link.Status().str(), "SERVER HAS CLOSED CONNECTION!");
}

// The close comes during the wait in which the full reply arrived, and the reply wins.
TEST(PeerClosed, CompleteReplyBeforeTheCloseStillCounts) {
    LinkHarness h(CommType::Tcp);
    h.Reply(SensorReply(5));
    h.transport.onWait = [&] { h.transport.peerClosed = true; };
    EXPECT_EQ(h.link.Exchange(5, 0), LinkResult::Ok);
}

// A button callback that runs inside the wait tries to start its own exchange.
TEST_P(BothLinks, SecondExchangeFromInsideTheWaitIsRefusedAndDisturbsNothing) {
    // The order-6 reply must stay queued through the refused attempt, so the Exchange(6) at the
    // end only succeeds if nothing consumed it.
    LinkHarness h(GetParam());
    const auto data = Pattern(60, 3);
    h.Reply(SensorReply(8, 0x0007, data), 0.2);
    h.Reply(SensorReply(6, 0, Pattern(80))); // would answer the intruder, must stay unused
    LinkResult inner = LinkResult::Ok;
    bool built = true;
    std::string statusDuring;
    bool once = true;
    // onWait runs on every wait, and `once` keeps the intrusion to the first one.
    h.transport.onWait = [&] {
        if (!once) {
            return;
        }
        once = false;
        built = h.link.BuildRequest(6, 0);
        inner = h.link.Exchange(6, 0);
        statusDuring = h.link.Status().str();
        // SendAndReceive and ReceiveReplyHeader are refused as well while the running exchange
        // holds the link.
        EXPECT_EQ(h.link.SendAndReceive(8), LinkResult::Failed);
        EXPECT_EQ(h.link.ReceiveReplyHeader(), LinkResult::Failed);
        EXPECT_EQ(h.link.LastHeader().order, 8) << "the running request's header stays";
    };
    EXPECT_EQ(h.link.Exchange(8, 0), LinkResult::Ok);
    EXPECT_FALSE(built);
    EXPECT_EQ(inner, LinkResult::Failed);
    EXPECT_EQ(statusDuring, "LINK BUSY - REQUEST REFUSED!");
    EXPECT_EQ(h.transport.requests.size(), 1u) << "nothing of the refused request was sent";
    // TxBuffer still holds the running order 8, so the refused BuildRequest wrote nothing into it.
    EXPECT_EQ(h.link.TxBuffer()[1], 8);
    EXPECT_EQ(h.link.LastHeader().param, 0x0007);
    ASSERT_EQ(h.link.ReplyData().size(), 60u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), h.link.ReplyData().begin()));
    EXPECT_FALSE(h.link.Busy());
    // The link is free again afterwards.
    h.transport.onWait = nullptr;
    EXPECT_EQ(h.link.Exchange(6, 0), LinkResult::Ok);
}

// The first 5 header bytes come at 0.1 s and the other 83 bytes at 0.3 s, so the header itself is
// split.
TEST_P(BothLinks, ReplySplitAcrossSeveralArrivalsIsAssembled) {
    LinkHarness h(GetParam());
    const auto reply = SensorReply(2, 0, Pattern(80));
    ScriptedReply scripted{{reply.begin(), reply.begin() + 5}, 0.1};
    scripted.tail.assign(reply.begin() + 5, reply.end());
    scripted.tailDelaySeconds = 0.3;
    h.transport.Queue(scripted);
    EXPECT_EQ(h.link.Exchange(2, 0), LinkResult::Ok);
    EXPECT_EQ(h.link.ReplyData()[79], Pattern(80)[79]);
}

// A reply cut into the pieces given by `sizes` (the last piece takes what is left), the first
// at once and each further one `spacing` seconds later.
ScriptedReply InPieces(const std::vector<std::uint8_t>& reply, std::vector<std::size_t> sizes,
                       double spacing) {
    // The first piece goes in `bytes`, the rest in `pieces`. Sizes are clipped to what is left,
    // and sizes past the end of the reply are unused.
    ScriptedReply scripted;
    scripted.pieceSpacingSeconds = spacing;
    std::size_t at = 0;
    for (std::size_t i = 0; i < sizes.size() && at < reply.size(); ++i) {
        const std::size_t n =
            i + 1 == sizes.size() ? reply.size() - at : std::min(sizes[i], reply.size() - at);
        std::vector<std::uint8_t> piece(reply.begin() + static_cast<std::ptrdiff_t>(at),
                                        reply.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (i == 0) {
            scripted.bytes = std::move(piece);
        } else {
            scripted.pieces.push_back(std::move(piece));
        }
        at += n;
    }
    return scripted;
}

struct PieceCase {
    const char* what;
    std::vector<std::size_t> sizes;
};

// The link tells the transport how many bytes it still needs, and the transport (here as a
// socket's low-water mark does) wakes it only then: a reply in many pieces wakes the link once
// for its header and once for its data, and still arrives whole.
TEST_P(BothLinks, AReplyInPiecesWakesTheLinkOnceForTheHeaderAndOnceForTheData) {
    // Each size list covers the 68-byte reply (8 header + 60 data). For example 3+5+1+20+7+7+7+7 =
    // 57, and the last piece takes the other 11.
    const PieceCase cases[] = {
        {"a few bytes at a time", {3, 5, 1, 20, 7, 7, 7, 7, 11}},
        {"sixteen at a time, as a paced sim sends", {16, 16, 16, 16, 4}},
        {"header whole, data in two", {8, 30, 30}},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.what);
        LinkHarness h(GetParam());
        const auto data = Pattern(60, 9);
        h.transport.Queue(InPieces(SensorReply(8, 0x0102, data), c.sizes, 0.001));
        ASSERT_EQ(h.link.Exchange(8, 0), LinkResult::Ok);
        ASSERT_EQ(h.link.ReplyData().size(), 60u);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), h.link.ReplyData().begin()));
        EXPECT_EQ(h.link.LastHeader().param, 0x0102);
        // Exactly two wakes, one for the header and one for the data, however many pieces there
        // are.
        EXPECT_EQ(h.transport.waits, 2);
    }
}

// An error reply is a header alone: the link may not wait for more than the header before it
// knows, or the sensor's answer would be taken for silence at the time-out.
TEST_P(BothLinks, AnErrorReplyOfAHeaderAloneIsNotHeldBackUntilTheTimeOut) {
    // The error reply is tried whole and split 3 + 5. Either way the link must see the error
    // header and fail with ErrorReply well before kReplyTimeoutSeconds.
    for (const std::vector<std::size_t>& sizes :
         {std::vector<std::size_t>{8}, std::vector<std::size_t>{3, 5}}) {
        LinkHarness h(GetParam());
        h.transport.Queue(InPieces(SensorReply(kOrderErrorReply, kErrorInvalidOrder), sizes, 0.01));
        const double waited =
            h.Timed([&] { EXPECT_EQ(h.link.Exchange(8, 0), LinkResult::Failed); });
        EXPECT_EQ(h.link.LastFailure().cause, FailureCause::ErrorReply);
        EXPECT_EQ(h.link.Status().str(), "INVALID ORDER NUMBER!");
        EXPECT_LT(waited, kReplyTimeoutSeconds);
    }
}

// Records what each incomplete frame brought.
class IncompleteFrames final : public FrameObserver {
  public:
    // Only frames judged Incomplete are recorded, by the number of bytes they carried.
    void OnFrame(const FrameRecord& record) override {
        if (record.verdict == FrameVerdict::Incomplete) {
            received.push_back(record.bytes.size());
        }
    }
    std::vector<std::size_t> received;
};

// Fewer bytes than announced: the wait ends at the time-out, and the bytes that did come and
// still sat below the awaited count are taken and reported with the incomplete frame.
TEST_P(BothLinks, AReplyThatStopsShortIsReportedWithTheBytesThatCame) {
    // The header announces 60 data bytes, but only 30 arrive (the pieces are 8, 10, 20). The
    // observer must get those 30 data bytes, and the cause is NoReply with the time-out text.
    LinkHarness h(GetParam());
    auto reply = SensorReply(8, 0, Pattern(60));
    reply.resize(8 + 30);
    h.transport.Queue(InPieces(reply, {8, 10, 20}, 0.01));
    IncompleteFrames frames;
    h.link.SetFrameObserver(&frames);
    EXPECT_EQ(h.link.Exchange(8, 0), LinkResult::Failed);
    EXPECT_EQ(h.link.LastFailure().cause, FailureCause::NoReply);
    EXPECT_EQ(h.link.Status().str(), "TIMEOUT!");
    EXPECT_EQ(frames.received, std::vector<std::size_t>{30});
}

} // namespace
} // namespace korvo::link
