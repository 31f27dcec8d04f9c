/*
 * Parses and runs the rotating fault schedule. kNames maps each kind to its command-line name.
 * ParseScheduledFaults turns a comma-separated list into kinds. FaultSchedule counts the matching
 * requests and hands out the next kind in turn on every Nth one.
 */
#include "sim/fault_schedule.h"

#include <array>
#include <utility>

namespace korvo::sim {
namespace {

constexpr std::array<std::pair<ScheduledFault, std::string_view>, 6> kNames{{
    {ScheduledFault::Late, "late"},
    {ScheduledFault::HeaderCrc, "header-crc"},
    {ScheduledFault::DataCrc, "data-crc"},
    {ScheduledFault::Error, "error"},
    {ScheduledFault::Short, "short"},
    {ScheduledFault::Close, "close"},
}};

} // namespace

std::string_view ScheduledFaultName(ScheduledFault fault) {
    for (const auto& [kind, name] : kNames) {
        if (kind == fault) {
            return name;
        }
    }
    return "?";
}

// An empty list or an empty item, as in "late,,error", fails as an unknown kind. Duplicates are
// kept and repeat in the rotation.
std::optional<std::vector<ScheduledFault>> ParseScheduledFaults(std::string_view list,
                                                                std::string& error) {
    std::vector<ScheduledFault> out;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        bool known = false;
        for (const auto& [kind, name] : kNames) {
            if (name == item) {
                out.push_back(kind);
                known = true;
            }
        }
        if (!known) {
            error = "unknown fault kind: \"" + std::string(item) + "\"";
            return std::nullopt;
        }
        if (comma == std::string_view::npos) {
            return out;
        }
        list.remove_prefix(comma + 1);
    }
}

FaultSchedule::FaultSchedule(FaultScheduleOptions options) : options_(std::move(options)) {
    // With no kinds given, all six rotate in table order.
    if (options_.kinds.empty()) {
        for (const auto& [kind, name] : kNames) {
            options_.kinds.push_back(kind);
        }
    }
}

std::optional<ScheduledFault> FaultSchedule::Next(std::optional<std::uint8_t> order) {
    // every 0 turns the schedule off. Requests with an unknown order are neither counted nor
    // faulted.
    if (options_.every == 0 || !order) {
        return std::nullopt;
    }
    // An empty order set lets every known order count.
    if (options_.orders.any() && !options_.orders.test(*order)) {
        return std::nullopt;
    }
    // counted_ counts only matching requests. With every 3, the 3rd, 6th and 9th matching requests
    // receive a fault.
    if (++counted_ % options_.every != 0) {
        return std::nullopt;
    }
    const ScheduledFault fault = options_.kinds[nextKind_];
    // The index wraps to the first kind after the last, so the list repeats.
    nextKind_ = (nextKind_ + 1) % options_.kinds.size();
    return fault;
}

} // namespace korvo::sim
