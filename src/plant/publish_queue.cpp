/*
 * Tracks messages between the measuring loop and the MQTT client library. Offer appends to the
 * waiting deque and TakeNext hands out its oldest entry; the caller then reports Sent with the
 * library's id, which moves it into the in-flight set, or Refused. Delivered retires an id and
 * counts it as published. The bound covers waiting and in-flight messages together, and
 * SetConnected decides what survives a disconnect.
 */
#include "plant/publish_queue.h"

#include <algorithm>

namespace korvo::plant {

std::string PublishCountsText(const PublishCounts& c) {
    return "published=" + std::to_string(c.published) + " dropped=" + std::to_string(c.dropped) +
           " queued=" + std::to_string(c.queued) + " offered=" + std::to_string(c.offered);
}

PublishQueue::PublishQueue(int qos, std::size_t bound)
    : qos_(qos), bound_(std::max<std::size_t>(bound, 1)) {}

std::size_t PublishQueue::InFlightLimit() const {
    // Example: with the default bound of 1000 the limit is 20; with a bound of 5 it is 5.
    return std::min(kMaxInFlight, bound_);
}

void PublishQueue::Offer(OutgoingMessage message) {
    ++counts_.offered;
    if (qos_ == 0 && !connected_) {
        ++counts_.dropped;
        return;
    }
    if (Held() >= bound_) {
        // Everything held may be with the library already; then the new one is the one to go.
        if (waiting_.empty()) {
            ++counts_.dropped;
            return;
        }
        waiting_.pop_front();
        ++counts_.dropped;
    }
    waiting_.push_back(std::move(message));
}

std::optional<OutgoingMessage> PublishQueue::TakeNext() {
    if (!connected_ || waiting_.empty() || inFlight_.size() >= InFlightLimit()) {
        return std::nullopt;
    }
    OutgoingMessage next = std::move(waiting_.front());
    waiting_.pop_front();
    return next;
}

void PublishQueue::Sent(int messageId) {
    inFlight_.insert(messageId);
}

void PublishQueue::Refused(OutgoingMessage message) {
    if (qos_ == 0) {
        ++counts_.dropped;
        return;
    }
    waiting_.push_front(std::move(message));
}

void PublishQueue::Delivered(int messageId) {
    // Only an id recorded by Sent counts, so a repeated callback for the same id is counted once.
    if (inFlight_.erase(messageId) > 0) {
        ++counts_.published;
    }
}

void PublishQueue::SetConnected(bool connected) {
    connected_ = connected;
    if (connected || qos_ != 0) {
        // At QoS 1 the library sends its unacknowledged messages again after a reconnect.
        return;
    }
    // At QoS 0 a disconnect gives up everything held, both waiting and in flight, and counts it as
    // dropped.
    counts_.dropped += waiting_.size() + inFlight_.size();
    waiting_.clear();
    inFlight_.clear();
}

PublishCounts PublishQueue::Counts() const {
    PublishCounts counts = counts_;
    counts.queued = Held();
    return counts;
}

} // namespace korvo::plant
