#include "sim/fault_plan.h"

#include "link/crc8.h"
#include "sim/frame_codec.h"

namespace korvo::sim {

bool FaultPlan::Fire(Kind kind) {
    if (options_.faultCount != 0 && fired_[kind] >= options_.faultCount) {
        return false;
    }
    ++fired_[kind];
    return true;
}

bool FaultPlan::Matches(const OrderSet& set, std::optional<std::uint8_t> order) const {
    return set.all() || (order && set.test(*order));
}

FaultedReply FaultPlan::Apply(std::optional<std::uint8_t> order,
                              const std::function<DeviceReply()>& execute) {
    FaultedReply out;
    if (options_.silent || (Matches(options_.silentOrders, order) && Fire(kSilent))) {
        out.notes.push_back("FAULT silent");
        return out;
    }
    DeviceReply reply;
    const auto refusal = order ? options_.errorReplies.find(*order) : options_.errorReplies.end();
    if (refusal != options_.errorReplies.end() && Fire(kError)) {
        reply = DeviceReply::Error(refusal->second);
        out.notes.push_back("FAULT error-reply code=" + std::to_string(refusal->second));
    } else {
        reply = execute();
    }
    if (order) {
        if (const auto it = options_.replyOrders.find(*order);
            it != options_.replyOrders.end() && Fire(kReplyOrder)) {
            reply.order = it->second;
            out.notes.push_back("FAULT reply-order " + std::to_string(it->second));
        }
        if (const auto it = options_.replyLengths.find(*order);
            it != options_.replyLengths.end() && Fire(kReplyLength)) {
            reply.data.resize(it->second, 0);
            out.notes.push_back("FAULT reply-length " + std::to_string(it->second));
        }
    }
    out.baudIndexAfter = reply.IsError() ? std::nullopt : reply.baudIndexAfter;
    out.bytes = EncodeFrame(reply.order, reply.param, reply.data);
    if (Matches(options_.badDataCrcOrders, order) && Fire(kBadData)) {
        out.bytes[6] ^= 0xFF;
        out.bytes[7] = link::Crc8(out.bytes.data(), 0, 7); // the header itself stays good
        out.notes.push_back("FAULT bad-data-crc");
    }
    if (Matches(options_.badHeaderCrcOrders, order) && Fire(kBadHeader)) {
        out.bytes[7] ^= 0xFF;
        out.notes.push_back("FAULT bad-header-crc");
    }
    const bool delayAll = options_.delayOrders.none();
    if (options_.delayMs > 0 && (delayAll || Matches(options_.delayOrders, order)) &&
        Fire(kDelay)) {
        out.delaySeconds = options_.delayMs / 1000.0;
        out.notes.push_back("FAULT delay-ms=" + std::to_string(options_.delayMs));
    }
    return out;
}

} // namespace korvo::sim
