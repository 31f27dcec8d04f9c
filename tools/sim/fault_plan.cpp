/*
 * Applies the configured faults to one reply. The rotating schedule is consulted first, then
 * silence, then an error reply or the order's execution, then changes to the reply's order and
 * length, encoding, checksum damage and delay. A note is added for each fault that is applied.
 * When faultCount is set, the per-kind counters in fired_ cap how often an option-driven fault
 * fires. Scheduled faults are counted by their own schedule instead.
 */
#include "sim/fault_plan.h"

#include "link/crc8.h"
#include "sim/frame_codec.h"

namespace korvo::sim {

bool FaultPlan::Fire(Kind kind) {
    // With faultCount 0 a fault fires without limit. With faultCount 2 each kind fires on its
    // first two matching replies across all orders, then never again.
    if (options_.faultCount != 0 && fired_[kind] >= options_.faultCount) {
        return false;
    }
    ++fired_[kind];
    return true;
}

bool FaultPlan::Matches(const OrderSet& set, std::optional<std::uint8_t> order) const {
    // A full set also hits requests whose order is unknown. Otherwise the order must be known and
    // its bit set.
    return set.all() || (order && set.test(*order));
}

bool FaultPlan::Scheduled(Kind kind, std::optional<ScheduledFault> fault) const {
    if (!fault) {
        return false;
    }
    switch (*fault) {
    case ScheduledFault::Late:
        return kind == kDelay;
    case ScheduledFault::HeaderCrc:
        return kind == kBadHeader;
    case ScheduledFault::DataCrc:
        return kind == kBadData;
    case ScheduledFault::Error:
        return kind == kError;
    case ScheduledFault::Short:
        return kind == kReplyLength;
    case ScheduledFault::Close:
        break;
    }
    return false;
}

FaultedReply FaultPlan::Apply(std::optional<std::uint8_t> order,
                              const std::function<DeviceReply()>& execute) {
    FaultedReply out;
    // The schedule is asked on every request, so its count advances even when other faults decide
    // the reply.
    const std::optional<ScheduledFault> scheduled = schedule_.Next(order);
    if (scheduled) {
        out.notes.push_back("FAULT scheduled " + std::string(ScheduledFaultName(*scheduled)));
    }
    // A scheduled close returns before execute, so the order is never carried out.
    if (scheduled == ScheduledFault::Close) {
        out.closeConnection = true;
        return out;
    }
    // Global silence bypasses the counter. For the per-order set, Fire runs only after a match, so
    // only matching replies use up the allowance.
    if (options_.silent || (Matches(options_.silentOrders, order) && Fire(kSilent))) {
        out.notes.push_back("FAULT silent");
        return out;
    }
    DeviceReply reply;
    const auto refusal = order ? options_.errorReplies.find(*order) : options_.errorReplies.end();
    // A scheduled error takes precedence over a configured refusal, and that refusal's counter is
    // then left untouched.
    if (Scheduled(kError, scheduled)) {
        reply = DeviceReply::Error(kScheduledErrorCode);
    } else if (refusal != options_.errorReplies.end() && Fire(kError)) {
        reply = DeviceReply::Error(refusal->second);
        out.notes.push_back("FAULT error-reply code=" + std::to_string(refusal->second));
    } else {
        reply = execute();
    }
    // Bending the reply's order or length needs the request's order to be known.
    if (order) {
        if (const auto it = options_.replyOrders.find(*order);
            it != options_.replyOrders.end() && Fire(kReplyOrder)) {
            reply.order = it->second;
            out.notes.push_back("FAULT reply-order " + std::to_string(it->second));
        }
        if (const auto it = options_.replyLengths.find(*order);
            it != options_.replyLengths.end() && Fire(kReplyLength)) {
            // resize cuts the data, or pads it with zero bytes.
            reply.data.resize(it->second, 0);
            out.notes.push_back("FAULT reply-length " + std::to_string(it->second));
        }
    }
    if (Scheduled(kReplyLength, scheduled)) {
        // A scheduled short reply keeps half its data, rounded down: 9 bytes become 4.
        reply.data.resize(reply.data.size() / 2);
    }
    // An error reply never carries a baud change forward.
    out.baudIndexAfter = reply.IsError() ? std::nullopt : reply.baudIndexAfter;
    out.bytes = EncodeFrame(reply.order, reply.param, reply.data);
    if (Scheduled(kBadData, scheduled) ||
        (Matches(options_.badDataCrcOrders, order) && Fire(kBadData))) {
        // After byte 6 of the data check is inverted, byte 7 is recomputed, so only the data check
        // fails.
        out.bytes[6] ^= 0xFF;
        out.bytes[7] = link::Crc8(out.bytes.data(), 0, 7); // the header itself stays good
        out.notes.push_back("FAULT bad-data-crc");
    }
    if (Scheduled(kBadHeader, scheduled) ||
        (Matches(options_.badHeaderCrcOrders, order) && Fire(kBadHeader))) {
        // The header flip comes after any data damage, so a recomputed header check cannot undo
        // it.
        out.bytes[7] ^= 0xFF;
        out.notes.push_back("FAULT bad-header-crc");
    }
    // An empty delay set means every reply is delayed, including replies to unknown orders.
    const bool delayAll = options_.delayOrders.none();
    if (Scheduled(kDelay, scheduled)) {
        out.delaySeconds = kScheduledLateSeconds;
    } else if (options_.delayMs > 0 && (delayAll || Matches(options_.delayOrders, order)) &&
               Fire(kDelay)) {
        // Milliseconds become seconds: 250 gives 0.25.
        out.delaySeconds = options_.delayMs / 1000.0;
        out.notes.push_back("FAULT delay-ms=" + std::to_string(options_.delayMs));
    }
    return out;
}

} // namespace korvo::sim
