#pragma once
// Fault injection: decides, reply by reply, whether to stay silent, answer with an error,
// damage a checksum, bend the reply's order or length, or answer late.
#include "sim/fault_schedule.h"
#include "sim/sim_device.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvo::sim {

using OrderSet = std::bitset<256>;

struct FaultOptions {
    bool silent = false;         // never answer
    OrderSet silentOrders;       // never answer these orders
    std::uint32_t delayMs = 0;   // answer late
    OrderSet delayOrders;        // ... only these orders (none set: every reply)
    OrderSet badHeaderCrcOrders; // header CRC byte inverted
    OrderSet badDataCrcOrders;   // data CRC field inverted, header CRC kept consistent
    std::map<std::uint8_t, std::uint16_t> errorReplies; // order -> error code
    std::map<std::uint8_t, std::uint8_t> replyOrders;   // order -> order byte of the reply
    std::map<std::uint8_t, std::uint16_t> replyLengths; // order -> data length (cut or zero-padded)
    std::uint32_t closeAfter = 0;  // TCP: close after this many requests (0: never)
    std::uint32_t faultCount = 0;  // each fault fires at most this often (0: always)
    FaultScheduleOptions schedule; // rotating faults on every Nth request, beside the above
};

struct FaultedReply {
    std::vector<std::uint8_t> bytes; // empty: no reply at all
    double delaySeconds = 0.0;
    std::optional<std::uint16_t> baudIndexAfter;
    std::vector<std::string> notes; // what was done to the reply, for the request log
    bool closeConnection = false;   // instead of a reply, the connection is closed
};

class FaultPlan {
  public:
    explicit FaultPlan(const FaultOptions& options)
        : options_(options), schedule_(options.schedule) {}

    // order: the request's order, or nullopt for a damaged request whose order is unknown
    // (then only the faults that apply to every reply can hit it). execute carries the order
    // out; a silenced or refused order is never carried out, as on a sensor that ignores it.
    FaultedReply Apply(std::optional<std::uint8_t> order,
                       const std::function<DeviceReply()>& execute);

    const FaultOptions& options() const { return options_; }

  private:
    enum Kind { kSilent, kDelay, kBadHeader, kBadData, kError, kReplyOrder, kReplyLength, kKinds };
    bool Fire(Kind kind);
    bool Matches(const OrderSet& set, std::optional<std::uint8_t> order) const;
    bool Scheduled(Kind kind, std::optional<ScheduledFault> fault) const;

    FaultOptions options_;
    FaultSchedule schedule_;
    std::uint32_t fired_[kKinds] = {};
};

} // namespace korvo::sim
