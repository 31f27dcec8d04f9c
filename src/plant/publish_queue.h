#pragma once
// The bookkeeping between the measuring loop and a broker connection that comes and goes:
// which messages wait, which are with the client library, which were given up. Plain and
// single-threaded; the publisher holds it under its lock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>

namespace korvo::plant {

struct OutgoingMessage {
    std::string topic;
    std::string payload;
};

struct PublishCounts {
    std::uint64_t offered = 0;
    std::uint64_t published = 0; // QoS 1: acknowledged by the broker; QoS 0: written out
    std::uint64_t dropped = 0;
    std::uint64_t queued = 0; // still waiting or unacknowledged when asked
};

// "published=N dropped=N queued=N offered=N"
std::string PublishCountsText(const PublishCounts& counts);

inline constexpr std::size_t kDefaultQueueBound = 1000;
inline constexpr std::size_t kMaxInFlight = 20;

class PublishQueue {
  public:
    // qos 0: nothing waits for a broker that is not there; qos 1: at most `bound` messages are
    // held (waiting plus unacknowledged), the oldest waiting one dropped for a new one.
    PublishQueue(int qos, std::size_t bound);

    void Offer(OutgoingMessage message);
    // The next message to hand to the client library, while connected and fewer than
    // kMaxInFlight (or the bound) are unacknowledged. The caller reports the outcome with
    // Sent or Refused.
    std::optional<OutgoingMessage> TakeNext();
    void Sent(int messageId);
    // The library did not take it: it goes back to the head of the queue (QoS 1) or is
    // dropped (QoS 0).
    void Refused(OutgoingMessage message);
    // The library's delivery callback; ids of messages that are not ours are ignored.
    void Delivered(int messageId);

    void SetConnected(bool connected);
    bool Connected() const { return connected_; }

    PublishCounts Counts() const;
    std::size_t Held() const { return waiting_.size() + inFlight_.size(); }

  private:
    std::size_t InFlightLimit() const;

    int qos_;
    std::size_t bound_;
    bool connected_ = false;
    std::deque<OutgoingMessage> waiting_;
    std::set<int> inFlight_;
    PublishCounts counts_;
};

} // namespace korvo::plant
