#pragma once
// Bytes in, replies out, for one connection: the stream parser in front of the shared device
// and fault plan. Frame-level damage is answered with a COMM error here, without the device.
#include "sim/fault_plan.h"
#include "sim/request_log.h"
#include "sim/request_parser.h"
#include "sim/sim_device.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvo::sim {

struct PlannedReply {
    std::uint8_t requestOrder = 0;
    std::size_t requestSize = 0;   // bytes on the line, header included
    double requestFirstByte = 0.0; // sim clock
    double requestLastByte = 0.0;
    std::vector<std::uint8_t> bytes; // empty: the request is not answered
    double delaySeconds = 0.0;
    std::optional<std::uint16_t> baudIndexAfter;
    bool closeConnection = false; // the connection ends here, in place of a reply
    bool Silent() const { return bytes.empty(); }
};

class Responder {
  public:
    Responder(SimDevice& device, FaultPlan& faults, RequestLog& log, std::string channel)
        : device_(device), faults_(faults), log_(log), channel_(std::move(channel)) {}

    std::vector<PlannedReply> Feed(std::span<const std::uint8_t> bytes, double now);
    void Reset() { parser_.Reset(); }
    const std::string& channel() const { return channel_; }

  private:
    std::optional<PlannedReply> Answer(const ParseEvent& event, double now);
    void Log(double now, const std::string& text) { log_.Write(now, channel_, text); }

    SimDevice& device_;
    FaultPlan& faults_;
    RequestLog& log_;
    std::string channel_;
    RequestParser parser_;
};

} // namespace korvo::sim
