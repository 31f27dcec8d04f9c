/*
 * Turns raw bytes from one connection into planned replies. Feed passes the bytes and their
 * arrival time to the parser, then hands each parse event to Answer. Answer logs the event,
 * chooses how the reply would be produced, lets the shared fault plan shape the result, and copies
 * the request's size and byte times next to it. Only a well-formed request reaches the device.
 * Header, size or data damage is answered with a COMM error, and discarded or stale bytes get no
 * reply.
 */
#include "sim/responder.h"

namespace korvo::sim {
namespace {

std::string Describe(const char* what, const Request& r, std::size_t length) {
    return std::string(what) + " order=" + std::to_string(r.order) +
           " param=" + std::to_string(r.param) + " length=" + std::to_string(length);
}

} // namespace

std::vector<PlannedReply> Responder::Feed(std::span<const std::uint8_t> bytes, double now) {
    std::vector<PlannedReply> replies;
    for (const ParseEvent& event : parser_.Feed(bytes, now)) {
        if (auto reply = Answer(event, now)) {
            replies.push_back(std::move(*reply));
        }
    }
    return replies;
}

std::optional<PlannedReply> Responder::Answer(const ParseEvent& event, double now) {
    using Kind = ParseEvent::Kind;
    const Request& request = event.request;
    std::optional<std::uint8_t> order;
    // This default is kept by BadHeader, Oversize and BadDataCrc, so their reply, if any, is a
    // COMM error and the device is never consulted.
    std::function<DeviceReply()> execute = [] { return DeviceReply::Error(kErrorComm); };
    switch (event.kind) {
    case Kind::Discarded:
        Log(now, "DISCARD " + std::to_string(event.byteCount) + " bytes");
        return std::nullopt;
    case Kind::Stale:
        Log(now, "STALE " + std::to_string(event.byteCount) + " bytes of an unfinished frame");
        return std::nullopt;
    // For a bad header or an oversize frame the order stays empty, so the fault plan gets no order
    // to match. BadDataCrc below does pass its order.
    case Kind::BadHeader:
        Log(now, Describe("BAD-HEADER-CRC", request, 0));
        break;
    case Kind::Oversize:
        Log(now, Describe("OVERSIZE", request, 0));
        break;
    case Kind::BadDataCrc:
        Log(now, Describe("BAD-DATA-CRC", request, event.byteCount - 8));
        order = request.order;
        break;
    case Kind::Request:
        Log(now, Describe("REQ", request, request.data.size()));
        order = request.order;
        // The lambda captures request and now by reference, so it must not be called after Answer
        // returns.
        execute = [&] {
            DeviceReply reply = device_.Handle(request, now);
            if (reply.IsError()) {
                Log(now, "ERROR-REPLY code=" + std::to_string(reply.param));
            }
            return reply;
        };
        break;
    }
    FaultedReply faulted = faults_.Apply(order, execute);
    for (const std::string& note : faulted.notes) {
        Log(now, note);
    }
    PlannedReply planned;
    planned.requestOrder = request.order;
    // Session uses the size and both byte times to work out when the request finished arriving,
    // which is where reply pacing starts.
    planned.requestSize = event.byteCount;
    planned.requestFirstByte = request.firstByteTime;
    planned.requestLastByte = request.lastByteTime;
    planned.bytes = std::move(faulted.bytes);
    planned.delaySeconds = faulted.delaySeconds;
    planned.baudIndexAfter = faulted.baudIndexAfter;
    planned.closeConnection = faulted.closeConnection;
    return planned;
}

} // namespace korvo::sim
