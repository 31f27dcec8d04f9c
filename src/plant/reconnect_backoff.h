#pragma once
// How long an unattended run waits before its next attempt to reach a sensor that went away:
// quick at first, for a pulled and replugged cable, then slower, so a serial server that is
// down for long is not hammered.
#include <cstdint>

namespace korvo::plant {

struct BackoffSchedule {
    std::int64_t firstMs = 250;
    std::int64_t capMs = 30000;
};

// The wait before attempt `attempt` (0 = the first after the failure): firstMs doubled per
// attempt, never more than capMs. A schedule with cap below first waits the cap.
std::int64_t BackoffDelayMs(const BackoffSchedule& schedule, int attempt);

} // namespace korvo::plant
