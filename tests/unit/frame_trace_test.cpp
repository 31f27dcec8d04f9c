// The frame records the link reports to its observer: one per request written and one per
// reply header and data block judged, with the verdict the link acted on.
#include "link/frame_trace.h"
#include "link/sensor_link.h"
#include "support/link_harness.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvo::link {
namespace {

using testing::LinkHarness;
using testing::Pattern;
using testing::ScriptedReply;
using testing::SensorReply;

// One observed record with its own copy of the bytes, so the checks below do not depend on how
// long the record's byte view lives after OnFrame returns.
struct Seen {
    FrameDirection direction;
    FrameVerdict verdict;
    std::uint8_t order;
    std::uint16_t param;
    std::uint16_t length;
    // Time stamp on the link's clock, compared with h.clock.Now() to tell when a frame was judged.
    double seconds;
    std::vector<std::uint8_t> bytes;
};

class Recorder final : public FrameObserver {
  public:
    // Appends in call order, so seen[0] is the request, seen[1] the reply header and seen[2] the
    // data block in each test below.
    void OnFrame(const FrameRecord& r) override {
        seen.push_back({r.direction, r.verdict, r.order, r.param, r.length, r.seconds,
                        std::vector<std::uint8_t>(r.bytes.begin(), r.bytes.end())});
    }
    std::vector<Seen> seen;
};

// The n bytes of v starting at from; the caller keeps from + n within v. For example, Slice(reply,
// 8, 80) is the data block after the 8-byte header.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& v, std::size_t from,
                                std::size_t n) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from),
            v.begin() + static_cast<std::ptrdiff_t>(from + n)};
}

// Each test runs once per transport type, with the recorder attached before any exchange so the
// request record is seen too.
class FrameTrace : public ::testing::TestWithParam<CommType> {
  protected:
    FrameTrace() : h(GetParam()) { h.link.SetFrameObserver(&recorder); }

    // The first `n` bytes of the reply come at once, the rest long after every wait gave up.
    void QueueCutShort(const std::vector<std::uint8_t>& reply, std::size_t n) {
        // Only the first n bytes arrive on time. For n = 3 the header wait sees 3 of its 8 bytes
        // and gives up.
        ScriptedReply split{Slice(reply, 0, n)};
        split.tail = Slice(reply, n, reply.size() - n);
        split.tailDelaySeconds = 5.0;
        h.transport.Queue(split);
    }
    LinkHarness h;
    Recorder recorder;
};

// The name function turns the CommType into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Link, FrameTrace, ::testing::Values(CommType::Rs232, CommType::Tcp),
                         [](const auto& info) {
                             return info.param == CommType::Tcp ? std::string("Tcp")
                                                                : std::string("Rs232");
                         });

// The reply carries order 2, param 0x0102 and 80 data bytes and answers a request with param
// 0x0304 and 3 data bytes, so each record's fields show which frame they came from.
TEST_P(FrameTrace, AGoodExchangeGivesRequestHeaderAndData) {
    const auto reply = SensorReply(2, 0x0102, Pattern(80));
    h.Reply(reply, 0.25);
    // Read before Exchange. The request record must carry exactly this time, so the link stamps it
    // before waiting for the reply.
    const double start = h.clock.Now();
    ASSERT_EQ(h.link.Exchange(2, 0x0304, Pattern(3, 0xF0)), LinkResult::Ok);

    ASSERT_EQ(recorder.seen.size(), 3u);
    const Seen& request = recorder.seen[0];
    EXPECT_EQ(request.direction, FrameDirection::Request);
    EXPECT_EQ(request.verdict, FrameVerdict::Sent);
    EXPECT_EQ(request.order, 2);
    EXPECT_EQ(request.param, 0x0304);
    // The request's length is its own data length, 3, not the reply's.
    EXPECT_EQ(request.length, 3);
    EXPECT_EQ(request.bytes, h.transport.requests.at(0)) << "exactly what was written";
    EXPECT_EQ(request.seconds, start);

    const Seen& header = recorder.seen[1];
    EXPECT_EQ(header.direction, FrameDirection::ReplyHeader);
    EXPECT_EQ(header.verdict, FrameVerdict::Good);
    EXPECT_EQ(header.order, 2);
    EXPECT_EQ(header.param, 0x0102) << "the reply's own param, not the request's";
    EXPECT_EQ(header.length, 80);
    EXPECT_EQ(header.bytes, Slice(reply, 0, 8));
    EXPECT_GE(header.seconds, start + 0.25) << "judged when it came, on the link's clock";

    const Seen& data = recorder.seen[2];
    EXPECT_EQ(data.direction, FrameDirection::ReplyData);
    EXPECT_EQ(data.verdict, FrameVerdict::Good);
    EXPECT_EQ(data.order, 2);
    EXPECT_EQ(data.param, 0x0102);
    EXPECT_EQ(data.length, 80);
    // The data record holds only the data block, without the 8 header bytes.
    EXPECT_EQ(data.bytes, Pattern(80));
    EXPECT_GE(data.seconds, header.seconds);
}

TEST_P(FrameTrace, AReplyWithoutDataHasNoDataRecord) {
    // With no data in the reply the exchange ends after the header record, whose length 0 means no
    // data read follows.
    h.Reply(SensorReply(5));
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Ok);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].verdict, FrameVerdict::Good);
    EXPECT_EQ(recorder.seen[1].length, 0);
}

TEST_P(FrameTrace, AHeaderCrcFailureShowsTheBytesAsReceived) {
    auto reply = SensorReply(8, 0, Pattern(60));
    // Flips one bit of the last header byte and leaves the length field at 60.
    reply[7] ^= 0x40;
    h.Reply(reply);
    ASSERT_EQ(h.link.Exchange(8, 0), LinkResult::Failed);
    ASSERT_EQ(recorder.seen.size(), 2u) << "no data is read after a bad header";
    const Seen& header = recorder.seen[1];
    EXPECT_EQ(header.direction, FrameDirection::ReplyHeader);
    EXPECT_EQ(header.verdict, FrameVerdict::BadCrc);
    EXPECT_EQ(header.bytes, Slice(reply, 0, 8));
    EXPECT_EQ(header.length, 60) << "the fields as the bytes read";
}

TEST_P(FrameTrace, ABadStartByteIsABadHeader) {
    auto reply = SensorReply(5);
    // Replaces the start byte and then reseals the header so the CRC matches. The wrong start byte
    // alone is reported under the BadCrc verdict.
    reply[0] = 0x54;
    testing::ResealHeader(reply);
    h.Reply(reply);
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Failed);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].verdict, FrameVerdict::BadCrc);
}

TEST_P(FrameTrace, ADataCrcFailureFollowsAGoodHeader) {
    auto reply = SensorReply(2, 0, Pattern(80));
    // Flips one bit in byte 17 of the data block, behind a header that still checks out.
    reply[8 + 17] ^= 0x01;
    h.Reply(reply);
    ASSERT_EQ(h.link.Exchange(2, 0), LinkResult::Failed);
    ASSERT_EQ(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen[1].verdict, FrameVerdict::Good);
    const Seen& data = recorder.seen[2];
    EXPECT_EQ(data.direction, FrameDirection::ReplyData);
    EXPECT_EQ(data.verdict, FrameVerdict::BadCrc);
    EXPECT_EQ(data.length, 80);
    EXPECT_EQ(data.bytes, Slice(reply, 8, 80)) << "the damaged bytes, as they came";
}

TEST_P(FrameTrace, AHeaderCutShortByTheTimeOutShowsWhatCame) {
    const auto reply = SensorReply(8, 0, Pattern(60));
    // Only 3 header bytes arrive, so no reply fields can be read and the record falls back to the
    // request's order and param.
    QueueCutShort(reply, 3);
    ASSERT_EQ(h.link.Exchange(8, 0x0009), korvo::link::LinkResult::Failed);
    ASSERT_EQ(recorder.seen.size(), 2u);
    const Seen& header = recorder.seen[1];
    EXPECT_EQ(header.direction, FrameDirection::ReplyHeader);
    EXPECT_EQ(header.verdict, FrameVerdict::Incomplete);
    EXPECT_EQ(header.order, 8) << "the request the wait was for";
    EXPECT_EQ(header.param, 0x0009);
    EXPECT_EQ(header.length, 8) << "bytes awaited";
    EXPECT_EQ(header.bytes, Slice(reply, 0, 3));
}

TEST_P(FrameTrace, SilentDataIsAnIncompleteDataRecord) {
    // The full 8-byte header and 10 of the 80 data bytes arrive. The record's length is the 80
    // announced in the good header, and its bytes are the 10 that came.
    QueueCutShort(SensorReply(2, 0, Pattern(80)), 8 + 10);
    ASSERT_EQ(h.link.Exchange(2, 0), korvo::link::LinkResult::Failed);
    ASSERT_EQ(recorder.seen.size(), 3u);
    const Seen& data = recorder.seen[2];
    EXPECT_EQ(data.direction, FrameDirection::ReplyData);
    EXPECT_EQ(data.verdict, FrameVerdict::Incomplete);
    EXPECT_EQ(data.length, 80);
    EXPECT_EQ(data.bytes, Pattern(10));
}

TEST_P(FrameTrace, ADataBlockBeyondTheBufferIsReportedWithoutBytes) {
    auto reply = SensorReply(2);
    // Writes kMaxDataSize + 1 into the length field at offset 4 and reseals, so the header is good
    // but announces more data than the link takes. No data is read, so the record has no bytes.
    WriteU16(&reply[4], static_cast<std::uint16_t>(kMaxDataSize + 1));
    testing::ResealHeader(reply);
    h.Reply(reply);
    ASSERT_EQ(h.link.Exchange(2, 0), LinkResult::Failed);
    ASSERT_EQ(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen[2].verdict, FrameVerdict::TooLong);
    EXPECT_EQ(recorder.seen[2].length, kMaxDataSize + 1);
    EXPECT_TRUE(recorder.seen[2].bytes.empty());
}

// Built on the default harness, outside the transport parameter. A parity flag on an otherwise
// well-formed reply gives LineError even though all 8 bytes came.
TEST(FrameTraceSerial, ALineErrorIsNotAGoodHeader) {
    LinkHarness h;
    Recorder recorder;
    h.link.SetFrameObserver(&recorder);
    // The queued bytes, the delay before they arrive, and the line condition flag.
    h.transport.Queue({SensorReply(5), 0.0, kLineParity});
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Failed);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[1].verdict, FrameVerdict::LineError);
    EXPECT_EQ(recorder.seen[1].bytes, SensorReply(5));
}

TEST_P(FrameTrace, ARefusedRequestSendsAndReportsNothing) {
    h.Reply(SensorReply(8, 0, Pattern(60)), 0.2);
    bool once = true;
    // The first wait of the outer exchange starts a second exchange. std::exchange returns true
    // only on its first call, so any later wait does nothing.
    h.transport.onWait = [&] {
        if (std::exchange(once, false)) {
            EXPECT_EQ(h.link.Exchange(6, 0), LinkResult::Failed);
        }
    };
    // The outer exchange still completes and every record carries order 8, so the refused call
    // with order 6 left no record.
    ASSERT_EQ(h.link.Exchange(8, 0), LinkResult::Ok);
    ASSERT_EQ(recorder.seen.size(), 3u);
    for (const Seen& s : recorder.seen) {
        EXPECT_EQ(s.order, 8);
    }
}

TEST_P(FrameTrace, NoRecordsOnceTheObserverIsRemoved) {
    // Passing nullptr detaches the observer, and the exchange itself still succeeds.
    h.link.SetFrameObserver(nullptr);
    h.Reply(SensorReply(5));
    ASSERT_EQ(h.link.Exchange(5, 0), LinkResult::Ok);
    EXPECT_TRUE(recorder.seen.empty());
}

} // namespace
} // namespace korvo::link
