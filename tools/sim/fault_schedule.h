#pragma once
// A fault schedule for long runs: every Nth request of the counted orders gets the next fault of
// a rotation, so a soak run meets each kind of failure again and again, at known moments.
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::sim {

enum class ScheduledFault : std::uint8_t { Late, HeaderCrc, DataCrc, Error, Short, Close };

// A late reply comes after every reply wait of the PC has ended (on TCP the header wait is the
// longest, 2 s); the error reply carries the line's COMM error.
inline constexpr double kScheduledLateSeconds = 3.0;
inline constexpr std::uint16_t kScheduledErrorCode = 25;

struct FaultScheduleOptions {
    std::uint32_t every = 0;           // 0: no schedule
    std::bitset<256> orders;           // none set: every order counts
    std::vector<ScheduledFault> kinds; // empty: all kinds in declaration order
};

// The name on the command line and in the request log ("late", "header-crc", ...).
std::string_view ScheduledFaultName(ScheduledFault fault);
// A comma-separated list of names; nullopt names the first unknown one in `error`.
std::optional<std::vector<ScheduledFault>> ParseScheduledFaults(std::string_view list,
                                                                std::string& error);

class FaultSchedule {
  public:
    explicit FaultSchedule(FaultScheduleOptions options);

    // Called once per request, in arrival order; the fault this request gets, if any. A
    // damaged request (order unknown) is not counted.
    std::optional<ScheduledFault> Next(std::optional<std::uint8_t> order);

  private:
    FaultScheduleOptions options_;
    std::uint64_t counted_ = 0;
    std::size_t nextKind_ = 0;
};

} // namespace korvo::sim
