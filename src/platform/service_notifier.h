#pragma once
// Tells the service manager how an unattended program is doing (sd_notify): ready once its
// work is under way, alive from its loop so that one that hangs is restarted. Started by hand,
// or by anything but systemd, there is no NOTIFY_SOCKET and every call does nothing.
#include <chrono>

namespace korvo::platform {

class ServiceNotifier {
  public:
    ServiceNotifier();

    void Ready();
    // A ping for the watchdog: sent at most once per quarter of its interval, so a fast loop
    // may call it each turn; nothing without a watchdog.
    void Alive();
    void Stopping();
    // The longest a wait may last between two Alive() calls: half the watchdog's interval
    // (`seconds` unchanged without a watchdog).
    double WaitSlice(double seconds) const;

  private:
    using Clock = std::chrono::steady_clock;

    Clock::duration watchdog_{};
    Clock::time_point lastPing_{};
    bool pinged_ = false;
};

} // namespace korvo::platform
