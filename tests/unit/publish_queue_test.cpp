// The publisher's bookkeeping without a broker: what waits, what is dropped, and that the
// counters always add up to what was offered.
#include "plant/publish_queue.h"

#include <gtest/gtest.h>

namespace korvo::plant {
namespace {

OutgoingMessage Message(int n) {
    return OutgoingMessage{"t/measurement", std::to_string(n)};
}

void ExpectAddsUp(const PublishQueue& queue) {
    const PublishCounts c = queue.Counts();
    EXPECT_EQ(c.offered, c.published + c.dropped + c.queued) << PublishCountsText(c);
}

// Hands everything the queue lets go to a pretend library that gives ids from `nextId`.
std::vector<std::string> Pump(PublishQueue& queue, int& nextId) {
    std::vector<std::string> sent;
    while (auto m = queue.TakeNext()) {
        sent.push_back(m->payload);
        queue.Sent(nextId++);
    }
    return sent;
}

TEST(PublishQueue, QosZeroDropsWhileTheBrokerIsAway) {
    PublishQueue queue(0, 10);
    queue.Offer(Message(1));
    queue.SetConnected(true);
    queue.Offer(Message(2));
    int id = 1;
    EXPECT_EQ(Pump(queue, id), std::vector<std::string>{"2"});
    queue.Offer(Message(3)); // waiting when the connection goes
    queue.SetConnected(false);
    queue.Delivered(1);
    const PublishCounts c = queue.Counts();
    EXPECT_EQ(c.offered, 3u);
    // The first before any connection, the in-flight and the waiting one with it.
    EXPECT_EQ(c.dropped, 3u);
    EXPECT_EQ(c.published, 0u); // a late delivery report does not count it twice
    ExpectAddsUp(queue);
}

TEST(PublishQueue, QosOneKeepsTheNewestWithinTheBound) {
    PublishQueue queue(1, 3);
    for (int n = 1; n <= 5; ++n) {
        queue.Offer(Message(n));
    }
    EXPECT_EQ(queue.Counts().dropped, 2u);
    EXPECT_EQ(queue.Counts().queued, 3u);
    queue.SetConnected(true);
    int id = 1;
    EXPECT_EQ(Pump(queue, id), (std::vector<std::string>{"3", "4", "5"}));
    ExpectAddsUp(queue);
    for (int i = 1; i < id; ++i) {
        queue.Delivered(i);
    }
    queue.Delivered(99); // a status message's id: not counted
    EXPECT_EQ(queue.Counts().published, 3u);
    EXPECT_EQ(queue.Counts().queued, 0u);
    ExpectAddsUp(queue);
}

TEST(PublishQueue, BoundCountsUnacknowledgedMessages) {
    PublishQueue queue(1, 2);
    queue.SetConnected(true);
    queue.Offer(Message(1));
    queue.Offer(Message(2));
    int id = 1;
    EXPECT_EQ(Pump(queue, id).size(), 2u);
    queue.SetConnected(false); // no acknowledgement arrives
    queue.Offer(Message(3));   // nothing waiting to give up: the new one goes
    EXPECT_EQ(queue.Counts().dropped, 1u);
    EXPECT_EQ(queue.Held(), 2u);
    ExpectAddsUp(queue);
}

TEST(PublishQueue, InFlightIsLimitedAndRefusedMessagesKeepTheirPlace) {
    PublishQueue queue(1, 100);
    queue.SetConnected(true);
    for (int n = 0; n < 30; ++n) {
        queue.Offer(Message(n));
    }
    int id = 1;
    EXPECT_EQ(Pump(queue, id).size(), kMaxInFlight);
    queue.Delivered(1);
    auto next = queue.TakeNext();
    ASSERT_TRUE(next);
    queue.Refused(*next);
    EXPECT_EQ(queue.TakeNext()->payload, next->payload);
}

} // namespace
} // namespace korvo::plant
