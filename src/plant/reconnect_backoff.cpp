/*
 * Computes a reconnect wait that doubles from firstMs with each attempt, up to capMs.
 */
#include "plant/reconnect_backoff.h"

#include <algorithm>

namespace korvo::plant {

std::int64_t BackoffDelayMs(const BackoffSchedule& schedule, int attempt) {
    std::int64_t delay = std::max<std::int64_t>(schedule.firstMs, 0);
    // Stopping the doubling at the cap keeps large attempt numbers from overflowing. Example: with
    // a first wait of 250, attempt 3 gives 2000 and attempt 7 gives 32000, which is cut to 30000.
    for (int i = 0; i < attempt && delay < schedule.capMs; ++i) {
        delay *= 2;
    }
    return std::min(delay, schedule.capMs);
}

} // namespace korvo::plant
