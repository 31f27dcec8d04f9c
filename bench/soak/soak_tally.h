#pragma once
// The soak run's bookkeeping, without Qt: which faults were injected, which failures the panel
// or korvo-ctl reported, and whether they pair up one to one with the cause and status text
// each fault must produce.
#include "link/failure_cause.h"
#include "sim/fault_schedule.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::soak {

// Scheduled by the simulator (the first six, its own kinds under its own values) or done to it
// by the soak.
enum class InjectedFault : std::uint8_t {
    Late = static_cast<std::uint8_t>(sim::ScheduledFault::Late),
    HeaderCrc = static_cast<std::uint8_t>(sim::ScheduledFault::HeaderCrc),
    DataCrc = static_cast<std::uint8_t>(sim::ScheduledFault::DataCrc),
    Error = static_cast<std::uint8_t>(sim::ScheduledFault::Error),
    Short = static_cast<std::uint8_t>(sim::ScheduledFault::Short),
    Close = static_cast<std::uint8_t>(sim::ScheduledFault::Close),
    SimRestart, // the simulator killed and started again on the same port
    PtyGone,    // the pseudo-terminal removed, and a new one placed under the same path
};
inline constexpr std::size_t kInjectedFaultKinds = 8;

std::string_view InjectedFaultName(InjectedFault fault);
// A "FAULT scheduled KIND" line of the simulator's request log; nullopt for any other line.
std::optional<InjectedFault> ScheduledFaultInLogLine(std::string_view line);

struct ExpectedFailure {
    link::FailureCause cause = link::FailureCause::None;
    std::uint16_t errorCode = 0; // error replies only
};
ExpectedFailure ExpectedFailureFor(InjectedFault fault);

// The failure whose description is `text` (korvo-ctl prints it on the line before its last
// status text); cause None when no failure is described so.
link::LinkFailure FailureFromText(std::string_view text);

struct ReportedFailure {
    link::LinkFailure failure;
    std::string statusText; // the text the operator reads where the run reports its end
};

class SoakTally {
  public:
    void Injected(InjectedFault fault);
    // Pairs the failure with the oldest fault still unpaired; a wrong cause, a status text
    // other than `expectedStatus` or a failure without a fault is a mismatch.
    void Reported(const ReportedFailure& reported, std::string_view expectedStatus);
    // Faults still waiting for their failure count as mismatches from here on.
    void Close();

    const std::array<long, kInjectedFaultKinds>& injected() const { return injected_; }
    long injectedTotal() const;
    long reportedTotal() const { return reportedTotal_; }
    // Reported failures by cause, indexed by the cause's value.
    const std::array<long, 16>& reportedByCause() const { return reportedByCause_; }
    const std::vector<std::string>& mismatches() const { return mismatches_; }
    bool Balanced() const { return mismatches_.empty() && pending_.empty(); }

  private:
    std::deque<InjectedFault> pending_;
    std::array<long, kInjectedFaultKinds> injected_{};
    std::array<long, 16> reportedByCause_{};
    long reportedTotal_ = 0;
    std::vector<std::string> mismatches_;
};

} // namespace korvo::soak
