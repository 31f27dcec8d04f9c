/*
 * Turns each connect and each failure report of the broker link into at most one journal notice.
 * It does this by keeping the last state (Starting, Up, Down) and the last failure kind. Connected
 * speaks when leaving Starting or Down, and Failed speaks when entering Down or when the failure
 * kind changes. droppedBefore_ holds the dropped count from when the link went down, so Connected
 * reports only the losses since then.
 */
#include "plant/broker_state.h"

namespace korvo::plant {

BrokerStateWatch::BrokerStateWatch(std::string address) : address_(std::move(address)) {}

std::optional<BrokerNotice> BrokerStateWatch::Connected(const PublishCounts& counts) {
    // The state becomes Up before the check, so a second Connected in a row returns nothing.
    const State before = state_;
    state_ = State::Up;
    if (before == State::Up) {
        return std::nullopt;
    }
    std::string text = "MQTT broker " + address_ + " connected";
    // Only a return from Down reports losses: with 12 dropped when the link went down and 30 now,
    // the text says "18 dropped while away". A first connection from Starting gets the plain text.
    if (before == State::Down) {
        // No "name=N" here: the summary line at the end keeps that form to itself.
        text = "MQTT broker " + address_ +
               " back: " + std::to_string(counts.dropped - droppedBefore_) +
               " dropped while away, " + std::to_string(counts.queued) + " queued";
    }
    return BrokerNotice{JournalPriority::Info, std::move(text)};
}

std::optional<BrokerNotice> BrokerStateWatch::Failed(BrokerFailure kind, std::string_view reason,
                                                     const PublishCounts& counts) {
    const State before = state_;
    if (before == State::Down && kind == lastKind_) {
        return std::nullopt;
    }
    // Taken only on entering Down; a change of kind while down keeps the count from the start of
    // the outage.
    if (before != State::Down) {
        droppedBefore_ = counts.dropped;
    }
    state_ = State::Down;
    lastKind_ = kind;
    // Trailing dots are cut so the reason joins "; trying again" without a stray full stop.
    while (!reason.empty() && reason.back() == '.') {
        reason.remove_suffix(1);
    }
    std::string text;
    if (kind == BrokerFailure::Refused) {
        text = "MQTT broker " + address_ + " refuses this client: " + std::string(reason);
    } else if (before == State::Up) {
        text = "MQTT broker " + address_ + " lost: " + std::string(reason);
    } else {
        text = "MQTT broker " + address_ + " not reached: " + std::string(reason);
    }
    text += "; trying again, measuring goes on";
    return BrokerNotice{kind == BrokerFailure::Refused ? JournalPriority::Error
                                                       : JournalPriority::Warning,
                        std::move(text)};
}

} // namespace korvo::plant
