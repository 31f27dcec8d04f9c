/*
 * These helpers drive the sim's Responder directly. RequestFrame builds a request with the reply
 * byte layout, and SplitReplies cuts a run of frames back into order, param and data. SimHarness
 * owns the log, device, fault plan and responder. Its Send feeds bytes in, keeps the planned
 * replies in lastPlans and returns their bytes joined in order, while Exchange expects exactly one
 * reply to one request.
 */
#pragma once
// A simulated sensor pair without sockets: request bytes in, reply bytes out.
#include "base/byte_order.h"
#include "sim/fault_plan.h"
#include "sim/request_log.h"
#include "sim/responder.h"
#include "sim/sim_device.h"
#include "support/reply_builder.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korvo::testing {

// Requests have the reply layout: header with both CRCs, then the data.
inline std::vector<std::uint8_t> RequestFrame(std::uint8_t order, std::uint16_t param = 0,
                                              std::span<const std::uint8_t> data = {}) {
    return ReplyFrame(order, param, data);
}

struct DecodedReply {
    std::uint8_t order = 0;
    std::uint16_t param = 0;
    std::vector<std::uint8_t> data;
};

// Splits a byte string of whole reply frames (CRCs not checked here).
inline std::vector<DecodedReply> SplitReplies(const std::vector<std::uint8_t>& bytes) {
    std::vector<DecodedReply> replies;
    std::size_t at = 0;
    // The header is 8 bytes: byte 1 is the order, bytes 2-3 the param and bytes 4-5 the data
    // length. The loop stops when fewer than 8 bytes remain. A frame whose data runs past the end
    // keeps only the bytes present, e.g. length 10 with 4 bytes left gives 4 data bytes.
    while (at + 8 <= bytes.size()) {
        DecodedReply r;
        r.order = bytes[at + 1];
        r.param = ReadU16(&bytes[at + 2]);
        const std::size_t length = ReadU16(&bytes[at + 4]);
        r.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      bytes.begin() +
                          static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 8 + length)));
        replies.push_back(std::move(r));
        at += 8 + length;
    }
    return replies;
}

class SimHarness {
  public:
    // Members are initialized in declaration order, so log, device and faultPlan exist before
    // responder takes references to them.
    explicit SimHarness(sim::DeviceConfig config = StillConfig(), sim::FaultOptions faults = {})
        : device(config), faultPlan(faults), responder(device, faultPlan, log, "test") {}

    static sim::DeviceConfig StillConfig() {
        sim::DeviceConfig config;
        config.still = true;
        return config;
    }

    // Every planned reply's bytes, in order (silent ones contribute nothing).
    std::vector<std::uint8_t> Send(std::span<const std::uint8_t> bytes, double now = 1.0) {
        std::vector<std::uint8_t> out;
        lastPlans = responder.Feed(bytes, now);
        for (const auto& plan : lastPlans) {
            out.insert(out.end(), plan.bytes.begin(), plan.bytes.end());
        }
        return out;
    }

    DecodedReply Exchange(std::uint8_t order, std::uint16_t param = 0,
                          std::span<const std::uint8_t> data = {}) {
        const auto replies = SplitReplies(Send(RequestFrame(order, param, data)));
        // When there are zero or several replies, a fixed marker reply is returned so that field
        // checks fail.
        return replies.size() == 1 ? replies.front() : DecodedReply{0xEE, 0xEEEE, {}};
    }

    sim::RequestLog log;
    sim::SimDevice device;
    sim::FaultPlan faultPlan;
    sim::Responder responder;
    std::vector<sim::PlannedReply> lastPlans;
};

} // namespace korvo::testing
