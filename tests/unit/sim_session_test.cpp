// One client connection of the sim, driven on a socket pair with explicit clock values: the
// paced line, late replies, a client that talks too early, and the connection limit.
#include "sim/line_pace.h"
#include "sim/session.h"
#include "sim_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvo::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Test fixture: the test plays the client on one end of a UNIX socket pair, and a Session is
// attached to the other end. Time moves only through the `now` values passed to OnReadable,
// Advance and Deadline, so every timing in these cases is exact.
class SimSession : public ::testing::Test {
  protected:
    // Each object takes the one built before it by reference, so they are built in this order.
    // session_ is declared last, so it is destroyed first.
    void Start(std::uint32_t baud, sim::FaultOptions faults = {}) {
        faults_ = std::make_unique<sim::FaultPlan>(faults);
        responder_ = std::make_unique<sim::Responder>(device_, *faults_, log_, "test");
        speed_ = std::make_unique<sim::LineSpeed>(baud);
        session_ = std::make_unique<sim::Session>(*responder_, *speed_, log_, overlaps_,
                                                  faults.closeAfter);
        int fds[2];
        // The sockets are nonblocking, so a read in ReceivedBy with nothing on the line returns at
        // once instead of hanging the test.
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
        simEnd_ = fds[0];
        clientEnd_ = fds[1];
        session_->Attach(simEnd_, true);
    }

    void TearDown() override {
        if (session_) {
            session_->Detach();
        }
        close(simEnd_);
        close(clientEnd_);
    }

    // The client writes a request that arrives at `now`.
    sim::Session::Status Arrive(const Bytes& bytes, double now) {
        // A short write on the nonblocking socket fails this expectation.
        EXPECT_EQ(write(clientEnd_, bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
        const auto status = session_->OnReadable(now);
        // As the event loop does: whatever became due is started at once.
        return status == sim::Session::Status::Open ? session_->Advance(now) : status;
    }

    // Everything the sim has put on the line by `now`, read from the client's end.
    Bytes ReceivedBy(double now) {
        // Advance runs first, so every byte due by `now` is on the socket. One read of at most
        // 4096 bytes is appended to received_, so the result holds all bytes received so far in
        // the test, not only those since the last call.
        session_->Advance(now);
        std::uint8_t buffer[4096];
        const ssize_t n = read(clientEnd_, buffer, sizeof buffer);
        if (n > 0) {
            received_.insert(received_.end(), buffer, buffer + n);
        }
        return received_;
    }

    sim::RequestLog log_;
    sim::SimDevice device_{SimHarness::StillConfig()};
    std::unique_ptr<sim::FaultPlan> faults_;
    std::unique_ptr<sim::Responder> responder_;
    std::unique_ptr<sim::LineSpeed> speed_;
    sim::OverlapCounter overlaps_;
    std::unique_ptr<sim::Session> session_;
    int simEnd_ = -1;
    int clientEnd_ = -1;
    Bytes received_;
};

TEST_F(SimSession, UnpacedReplyIsWrittenAtOnce) {
    Start(0);
    Arrive(RequestFrame(5), 1.0);
    EXPECT_EQ(ReceivedBy(1.0), ReplyFrame(5));
}

TEST_F(SimSession, PacedReplyLeavesNoEarlierThanTheLineAllows) {
    Start(9600);
    const double byte = 10.0 / 9600;
    Arrive(RequestFrame(5), 1.0); // 8 bytes that reached the sim at once still took 8 byte times
    // At 9600 baud with ten bits per byte, one byte takes about 1.042 ms. The 8-byte request
    // therefore ends near 1.00833, and the reply may start only then.
    const double requestDone = 1.0 + 8 * byte;
    EXPECT_DOUBLE_EQ(*session_->Deadline(1.0), requestDone);
    EXPECT_TRUE(ReceivedBy(requestDone - 1e-6).empty());
    // Three and a half byte times into the reply, only 3 whole bytes have left.
    EXPECT_EQ(ReceivedBy(requestDone + 3.5 * byte).size(), 3u);
    EXPECT_EQ(ReceivedBy(requestDone + 8 * byte - 1e-6).size(), 7u);
    EXPECT_EQ(ReceivedBy(requestDone + 8 * byte + 1e-6), ReplyFrame(5));
    EXPECT_FALSE(session_->Busy());
}

TEST_F(SimSession, PacedDeadlinesNeverPointBeforeTheNextByte) {
    Start(115200);
    const double byte = 10.0 / 115200;
    Arrive(RequestFrame(9), 1.0);
    const double start = 1.0 + 8 * byte;
    double now = start;
    std::size_t got = 0;
    // The loop wakes only at each reported deadline, as the event loop would. The cap of 2000
    // wake-ups ends the loop if the deadlines stop advancing.
    for (int wakeups = 0; got < 520 && wakeups < 2000; ++wakeups) {
        const double deadline = *session_->Deadline(now);
        // Byte got+1 of the 520-byte reply cannot be done before got+1 byte times after the start.
        ASSERT_GE(deadline, start + static_cast<double>(got + 1) * byte - 1e-9);
        now = deadline;
        got = ReceivedBy(now).size();
    }
    EXPECT_EQ(got, 520u);
    EXPECT_GE(now, start + 520 * byte - 1e-9);
}

// The event loop spins to the deadline only when it is the reply's end, found by comparing the
// two for equality: the last deadline of a paced reply must be that very value.
TEST_F(SimSession, LastPacedDeadlineIsExactlyTheReplyEnd) {
    Start(115200);
    const double byte = 10.0 / 115200;
    Arrive(RequestFrame(8), 1.0);
    ASSERT_TRUE(session_->ReplyEnd().has_value());
    const double end = *session_->ReplyEnd();
    // This is the 8 request bytes plus the 68-byte reply, at about 86.8 µs per byte.
    EXPECT_NEAR(end, 1.0 + (8 + 68) * byte, 1e-12);
    double now = 1.0;
    // ReceivedBy in the loop condition also advances the session. The loop therefore stops at the
    // first deadline whose advance completed the reply.
    for (int wakeups = 0; wakeups < 100 && ReceivedBy(now).size() < 68; ++wakeups) {
        now = *session_->Deadline(now);
    }
    EXPECT_EQ(now, end) << "the last wake-up is not the reply's end";
    EXPECT_EQ(ReceivedBy(now).size(), 68u);
    EXPECT_FALSE(session_->ReplyEnd().has_value());
}

TEST_F(SimSession, DelayedReplyWaitsItsDelay) {
    sim::FaultOptions faults;
    faults.delayMs = 1800;
    Start(0, faults);
    // There is no pacing, so the 1800 ms delay alone decides when the reply leaves: it is held
    // until 2.8.
    Arrive(RequestFrame(8), 1.0);
    EXPECT_TRUE(ReceivedBy(2.79).empty());
    EXPECT_EQ(ReceivedBy(2.81).size(), 68u);
}

TEST_F(SimSession, RequestDuringAPendingReplyIsCountedAsOverlapAndBothAreAnswered) {
    sim::FaultOptions faults;
    faults.delayMs = 500;
    Start(0, faults);
    Arrive(RequestFrame(8), 1.0);
    EXPECT_EQ(overlaps_.count, 0u);
    // This request arrives at 1.2 while the first reply waits until 1.5, so it counts as an
    // overlap. The replies still come out in request order.
    Arrive(RequestFrame(5), 1.2);
    EXPECT_EQ(overlaps_.count, 1u);
    const auto replies = SplitReplies(ReceivedBy(2.0));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].order, 8);
    EXPECT_EQ(replies[1].order, 5);
}

TEST_F(SimSession, RequestAfterTheReplyLeftIsNoOverlap) {
    Start(9600);
    Arrive(RequestFrame(5), 1.0);
    // Sixteen byte times at 9600 end near 1.0167. The first reply has left by 1.1, so the next
    // request finds the session idle.
    ASSERT_EQ(ReceivedBy(1.1).size(), 8u);
    Arrive(RequestFrame(5), 1.1);
    EXPECT_EQ(ReceivedBy(1.2).size(), 16u);
    EXPECT_EQ(overlaps_.count, 0u);
}

TEST_F(SimSession, RequestAfterAnUnansweredOneIsNoOverlap) {
    sim::FaultOptions faults;
    faults.silentOrders.set(8);
    // Order 8 gets no reply, so nothing is pending when the second request arrives.
    Start(0, faults);
    Arrive(RequestFrame(8), 1.0);
    EXPECT_TRUE(ReceivedBy(1.0).empty());
    Arrive(RequestFrame(5), 1.01);
    EXPECT_EQ(overlaps_.count, 0u);
    EXPECT_EQ(ReceivedBy(1.02), ReplyFrame(5));
}

TEST_F(SimSession, BaudChangeReplyGoesAtTheOldRateAndTheNextAtTheNew) {
    Start(9600);
    Arrive(RequestFrame(190, 4), 1.0);
    const double oldByte = 10.0 / 9600;
    // The request and the 8-byte reply both go at the old rate. The eighth reply byte leaves only
    // at this point: 7 bytes are out just before it, all 8 just after.
    const double changeDone = 1.0 + 16 * oldByte;
    EXPECT_EQ(ReceivedBy(changeDone - 1e-6).size(), 7u);
    EXPECT_EQ(ReceivedBy(changeDone + 1e-6).size(), 8u);
    EXPECT_EQ(speed_->Baud(), 115200u);
    const double newByte = 10.0 / 115200;
    Arrive(RequestFrame(5), 2.0);
    // The cumulative count reaches 16 after 16 byte times at 115200, so the second exchange ran at
    // the new rate.
    EXPECT_EQ(ReceivedBy(2.0 + 16 * newByte + 1e-6).size(), 16u);
}

TEST_F(SimSession, CloseAfterEndsTheConnectionOnceTheLastReplyLeft) {
    sim::FaultOptions faults;
    faults.closeAfter = 2;
    Start(0, faults);
    EXPECT_EQ(Arrive(RequestFrame(5), 1.0), sim::Session::Status::Open);
    // The second request reaches closeAfter. Arrive reports Closed only after that request's reply
    // has been written.
    EXPECT_EQ(Arrive(RequestFrame(5, 1), 1.1), sim::Session::Status::Closed);
    EXPECT_EQ(ReceivedBy(1.1).size(), 16u) << "the second reply is complete before the close";
}

TEST_F(SimSession, ReplyTheClientNeverTakesIsDroppedAndTheNextClientGetsOnlyItsOwn) {
    Start(0);
    const int small = 4096;
    // Small buffers on both ends mean the 40 replies of 520 bytes each, 20800 bytes in all, cannot
    // all be written. The session is left waiting for writability.
    setsockopt(simEnd_, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(clientEnd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    Bytes requests;
    for (int i = 0; i < 40; ++i) {
        const Bytes video = RequestFrame(9);
        requests.insert(requests.end(), video.begin(), video.end());
    }
    Arrive(requests, 1.0);
    ASSERT_TRUE(session_->WantsWritable()) << "40 video replies cannot fit the socket buffers";
    // The stuck timer runs from the arrival at 1.0, not from the time passed to Deadline.
    EXPECT_DOUBLE_EQ(*session_->Deadline(1.5), 1.0 + sim::kStuckReplySeconds);
    session_->Advance(1.0 + sim::kStuckReplySeconds - 0.01);
    EXPECT_TRUE(session_->Busy());
    session_->Advance(1.0 + sim::kStuckReplySeconds + 0.01);
    EXPECT_FALSE(session_->Busy());
    EXPECT_FALSE(session_->WantsWritable());
    std::uint8_t drain[65536];
    // This empties the client's end directly, bypassing received_, so the next check sees only the
    // new reply.
    while (read(clientEnd_, drain, sizeof drain) > 0) {
    }
    Arrive(RequestFrame(5, 9), 5.0);
    // The result is exactly ReplyFrame(5, 9): no bytes of the dropped video replies are left
    // queued ahead of it.
    EXPECT_EQ(ReceivedBy(5.0), ReplyFrame(5, 9));
}

TEST_F(SimSession, FloodOfRequestsGetsABoundedNumberOfReplies) {
    Start(9600);
    Bytes flood;
    for (int i = 0; i < 200; ++i) {
        const Bytes echo = RequestFrame(5, static_cast<std::uint16_t>(i));
        flood.insert(flood.end(), echo.begin(), echo.end());
    }
    Arrive(flood, 1.0);
    EXPECT_EQ(overlaps_.count, 199u);
    const auto replies = SplitReplies(ReceivedBy(100.0));
    // Only the first 64 requests, params 0 to 63, are answered; the rest are dropped. The 64
    // replies of 8 bytes fit in one 4096-byte read.
    ASSERT_EQ(replies.size(), 64u);
    EXPECT_EQ(replies.front().param, 0);
    EXPECT_EQ(replies.back().param, 63);
}

TEST_F(SimSession, ClientClosingIsReported) {
    Start(0);
    // Closing the client's write side makes the sim end read end of file.
    shutdown(clientEnd_, SHUT_WR);
    EXPECT_EQ(session_->OnReadable(1.0), sim::Session::Status::Closed);
}

} // namespace
} // namespace korvo::testing
