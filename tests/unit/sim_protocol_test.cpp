// The simulated pair's framing: exact reply bytes, refusals, and recovery from a damaged or
// misaligned byte stream.
#include "link/crc8.h"
#include "sim/frame_codec.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvo::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SimProtocol, EchoReplyIsTheEchoRequestItself) {
    SimHarness sim;
    // A frame has 8 header bytes: the 0x55 start byte, the order, a 16-bit param, a 16-bit data
    // length, a data check byte and a header check byte. With no data, the data check byte is
    // 0xAA.
    const Bytes echo{0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x3C};
    EXPECT_EQ(sim.Send(echo), echo);
}

TEST(SimProtocol, EchoKeepsTheRequestParam) {
    SimHarness sim;
    // Echo (order 5) answers with the same order and param, so the reply equals the request frame.
    EXPECT_EQ(sim.Send(RequestFrame(5, 0x1234)), ReplyFrame(5, 0x1234));
}

TEST(SimProtocol, ErrorReplyIsOrderZeroWithTheCodeAsParam) {
    // The code goes into the low byte of the param (25 is 0x19), there is no data, and the header
    // check byte is the CRC of the first seven bytes.
    EXPECT_EQ(sim::EncodeErrorReply(25),
              (Bytes{0x55, 0x00, 0x19, 0x00, 0x00, 0x00, 0xAA,
                     link::Crc8(Bytes{0x55, 0, 0x19, 0, 0, 0, 0xAA}.data(), 0, 7)}));
}

TEST(SimProtocol, EveryReplyChecksOutAsTheClientChecksIt) {
    SimHarness sim;
    for (const auto& [order, param] :
         std::vector<std::pair<std::uint8_t, std::uint16_t>>{{2, 0},
                                                             {4, 0},
                                                             {6, 0},
                                                             {7, 0},
                                                             {8, 0},
                                                             {9, 0},
                                                             {9, 1},
                                                             {9, 4},
                                                             {9, 5},
                                                             {10, 0},
                                                             {13, 60},
                                                             {14, 40},
                                                             {24, 2}}) {
        const Bytes reply = sim.Send(RequestFrame(order, param));
        ASSERT_GE(reply.size(), 8u) << "order " << int(order);
        // Running the CRC over all 8 header bytes, including the check byte itself, comes out 0
        // for a valid header.
        EXPECT_EQ(link::Crc8(reply.data(), 0, 8), 0) << "order " << int(order);
        // The length field at bytes 4..5 must cover every byte after the header, and byte 6 must
        // equal the CRC of exactly that data.
        const std::size_t length = ReadU16(&reply[4]);
        ASSERT_EQ(reply.size(), 8 + length);
        EXPECT_EQ(link::Crc8(reply.data(), 8, length), reply[6]) << "order " << int(order);
        EXPECT_EQ(reply[1], order);
        EXPECT_EQ(ReadU16(&reply[2]), param);
    }
}

struct RefusedCase {
    const char* what;
    std::uint8_t order;
    std::uint16_t param;
    std::size_t dataBytes;
};

class SimRefusal : public ::testing::TestWithParam<RefusedCase> {};

// Every refused request gets the same answer, whatever its order or payload: order 0, param 0 and
// no data.
TEST_P(SimRefusal, IsAnsweredWithErrorCodeZero) {
    SimHarness sim;
    const RefusedCase& c = GetParam();
    const Bytes data(c.dataBytes, 0);
    const auto reply = sim.Exchange(c.order, c.param, data);
    EXPECT_EQ(reply.order, 0);
    EXPECT_EQ(reply.param, 0);
    EXPECT_TRUE(reply.data.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SimRefusal,
                         ::testing::Values(RefusedCase{"unknown order 12", 12, 0, 0},
                                           RefusedCase{"order 0", 0, 0, 0},
                                           RefusedCase{"unknown order 255", 255, 0, 0},
                                           RefusedCase{"video kind 2", 9, 2, 0},
                                           RefusedCase{"video kind 3", 9, 3, 0},
                                           RefusedCase{"RAM read with param", 2, 1, 0},
                                           RefusedCase{"RAM write, 79 bytes", 1, 0, 79},
                                           RefusedCase{"EEPROM write, 81 bytes", 3, 0, 81},
                                           RefusedCase{"measurement with data", 8, 0, 2},
                                           RefusedCase{"record for sensor 2", 23, 2, 28},
                                           RefusedCase{"record of 27 bytes", 23, 0, 27},
                                           RefusedCase{"records read param 0", 24, 0, 0},
                                           RefusedCase{"baud index 5", 190, 5, 0},
                                           RefusedCase{"threshold 256 %", 13, 256, 0},
                                           RefusedCase{"SLAVE threshold 256 %", 14, 256, 0},
                                           RefusedCase{"threshold with data", 13, 50, 2},
                                           RefusedCase{"SLAVE threshold with data", 14, 50, 2}),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in parameter
                             // names, so every other character of the description becomes '_'.
                             std::string name = info.param.what;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

TEST(SimProtocol, DamagedHeaderGetsCommError) {
    SimHarness sim;
    Bytes request = RequestFrame(8);
    // Flipping a single bit of the header check byte is enough to get the communication error
    // code.
    request[7] ^= 0x01;
    EXPECT_EQ(sim.Send(request), sim::EncodeErrorReply(sim::kErrorComm));
}

TEST(SimProtocol, DamagedDataGetsCommErrorAndLeavesTheFrameUnchanged) {
    SimHarness sim;
    Bytes frame(80, 0x11);
    Bytes request = RequestFrame(1, 0, frame);
    // Byte 20 is data byte 12. The damaged write must not reach RAM, which must still equal the
    // start values.
    request[20] ^= 0x40;
    EXPECT_EQ(sim.Send(request), sim::EncodeErrorReply(sim::kErrorComm));
    EXPECT_EQ(sim.device.Ram(), params::ParameterFrame::StartValues());
    // The stream is still in step: the next request is answered normally.
    EXPECT_EQ(sim.Send(RequestFrame(5)), ReplyFrame(5));
}

TEST(SimProtocol, EmptyRequestWithWrongDataCrcIsDamaged) {
    SimHarness sim;
    Bytes request = RequestFrame(5);
    // Only the data check byte is wrong here: it is set to 0 instead of the empty-data value, and
    // the header check byte is recomputed so the header itself checks out.
    request[6] = 0x00;
    request[7] = link::Crc8(request.data(), 0, 7);
    EXPECT_EQ(sim.Send(request), sim::EncodeErrorReply(sim::kErrorComm));
}

TEST(SimProtocol, HeaderAnnouncingMoreThanAFrameHoldsIsRefusedWithoutWaiting) {
    SimHarness sim;
    Bytes request = RequestFrame(1);
    // 2041 bytes is more than one frame may carry. The header is made valid again, so the length
    // is its only fault.
    WriteU16(&request[4], 2041);
    request[7] = link::Crc8(request.data(), 0, 7);
    EXPECT_EQ(sim.Send(request), sim::EncodeErrorReply(sim::kErrorComm));
    EXPECT_EQ(sim.Send(RequestFrame(5)), ReplyFrame(5));
}

TEST(SimProtocol, GarbageBeforeARequestIsSkippedSilently) {
    SimHarness sim;
    Bytes stream{0x00, 0xFF, 0x13, 0x55, 0x55, 0x01, 0x55, 0x02};
    const Bytes echo = RequestFrame(5);
    stream.insert(stream.end(), echo.begin(), echo.end());
    EXPECT_EQ(sim.Send(stream), echo) << "exactly one reply: noise is not answered";
}

TEST(SimProtocol, GarbageArrivingInPiecesIsSkippedToo) {
    SimHarness sim;
    // A chunk with no start byte produces no reply at all.
    EXPECT_TRUE(sim.Send(Bytes{0x01, 0x02, 0x03}).empty());
    const Bytes measure = RequestFrame(8);
    Bytes tail{0x55, 0x99};
    tail.insert(tail.end(), measure.begin(), measure.end());
    const auto replies = SplitReplies(sim.Send(tail));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].order, 8);
    // Exactly one reply comes back, the 60-byte measurement frame; the stray 0x55 0x99 pair
    // produces nothing.
    EXPECT_EQ(replies[0].data.size(), 60u);
}

TEST(SimProtocol, RequestDeliveredByteByByteIsAnsweredOnceComplete) {
    SimHarness sim;
    const Bytes frame(80, 0x22);
    const Bytes request = RequestFrame(3, 0, frame);
    // No byte before the last may produce a reply. Timestamps advance by 0.1 ms per byte, so the
    // partial frame never goes stale.
    for (std::size_t i = 0; i + 1 < request.size(); ++i) {
        ASSERT_TRUE(sim.Send(Bytes{request[i]}, 1.0 + i * 1e-4).empty()) << "byte " << i;
    }
    EXPECT_EQ(sim.Send(Bytes{request.back()}, 1.1), ReplyFrame(3));
    // The completed EEPROM write (order 3) is stored, so the EEPROM now holds the 80 bytes sent.
    EXPECT_EQ(sim.device.Eeprom().bytes(),
              params::ParameterFrame::FromBytes(std::span<const std::uint8_t, 80>(frame.data(), 80))
                  .bytes());
}

TEST(SimProtocol, TwoRequestsInOneChunkGetTwoRepliesInOrder) {
    SimHarness sim;
    Bytes both = RequestFrame(5, 7);
    const Bytes second = RequestFrame(11);
    both.insert(both.end(), second.begin(), second.end());
    Bytes expected = ReplyFrame(5, 7);
    const Bytes reset = ReplyFrame(11);
    expected.insert(expected.end(), reset.begin(), reset.end());
    // Both replies arrive in one result, concatenated in the order the requests came.
    EXPECT_EQ(sim.Send(both), expected);
}

TEST(SimProtocol, UnfinishedFrameThatStopsArrivingIsDropped) {
    SimHarness sim;
    const Bytes request = RequestFrame(8);
    // Five of the eight header bytes arrive at t = 1.0 s. Together with the next test, this places
    // the stale limit between 0.2 s and 2.0 s.
    EXPECT_TRUE(sim.Send(Bytes(request.begin(), request.begin() + 5), 1.0).empty());
    // The client gave up and sends its next request well after the stale limit.
    EXPECT_EQ(sim.Send(RequestFrame(5), 3.0), ReplyFrame(5));
}

TEST(SimProtocol, UnfinishedFrameContinuedInTimeIsKept) {
    SimHarness sim;
    const Bytes request = RequestFrame(5, 3);
    EXPECT_TRUE(sim.Send(Bytes(request.begin(), request.begin() + 5), 1.0).empty());
    EXPECT_EQ(sim.Send(Bytes(request.begin() + 5, request.end()), 1.2), ReplyFrame(5, 3));
}

TEST(SimProtocol, DamagedRequestIsAnsweredOnceNotOncePerStartByteInside) {
    SimHarness sim;
    // A damaged header whose remaining bytes are start bytes: only the frame is answered.
    const Bytes damaged{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    // Re-examining each inner start byte as a new header would add seven more error replies; only
    // one may appear.
    EXPECT_EQ(sim.Send(damaged), sim::EncodeErrorReply(sim::kErrorComm));
    // After the line went quiet, the next damaged request is answered again.
    Bytes request = RequestFrame(10);
    request[7] ^= 0x80;
    // At t = 2.0 s the earlier damage no longer holds back replies, so this second damaged header
    // is answered.
    EXPECT_EQ(sim.Send(request, 2.0), sim::EncodeErrorReply(sim::kErrorComm));
}

TEST(SimProtocol, RequestHiddenBehindADamagedHeaderIsStillFound) {
    SimHarness sim;
    // Three bytes of a broken frame, then a whole request: the broken window overlaps the
    // request's start, so the parser must look again one byte later instead of skipping 8.
    Bytes stream{0x55, 0x08, 0x00};
    const Bytes echo = RequestFrame(5);
    stream.insert(stream.end(), echo.begin(), echo.end());
    const auto replies = SplitReplies(sim.Send(stream));
    // The three broken bytes plus the echo's first five form an invalid header, answered with the
    // comm error. Resuming one byte later then finds the echo's start byte and answers it.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].order, 0);
    EXPECT_EQ(replies[0].param, sim::kErrorComm);
    EXPECT_EQ(replies[1].order, 5);
}

} // namespace
} // namespace korvo::testing
