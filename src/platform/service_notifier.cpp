/*
 * Reports to systemd through sd_notify: readiness, stopping and throttled watchdog pings, with the
 * interval read once in the constructor.
 */
#include "platform/service_notifier.h"

#include <algorithm>
#include <cstdint>
#include <systemd/sd-daemon.h>

namespace korvo::platform {

ServiceNotifier::ServiceNotifier() {
    std::uint64_t usec = 0;
    // The variables stay set: nothing this program starts is the service's main process.
    if (::sd_watchdog_enabled(0, &usec) > 0) {
        watchdog_ = std::chrono::microseconds(usec);
    }
}

void ServiceNotifier::Ready() {
    ::sd_notify(0, "READY=1");
}

void ServiceNotifier::Alive() {
    if (watchdog_ == Clock::duration::zero()) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // Throttled to a quarter of the interval: with a 20 s watchdog, pings go out at most every 5
    // s.
    if (pinged_ && now - lastPing_ < watchdog_ / 4) {
        return;
    }
    ::sd_notify(0, "WATCHDOG=1");
    lastPing_ = now;
    pinged_ = true;
}

void ServiceNotifier::Stopping() {
    ::sd_notify(0, "STOPPING=1");
}

double ServiceNotifier::WaitSlice(double seconds) const {
    if (watchdog_ == Clock::duration::zero()) {
        return seconds;
    }
    // For example, a 20 s watchdog caps each wait at 10 s.
    return std::min(seconds, std::chrono::duration<double>(watchdog_).count() / 2.0);
}

} // namespace korvo::platform
