#pragma once
// The poll loop's alarm: a timerfd on the monotonic clock, armed at absolute moments. Unlike a
// relative poll time-out it does not drift by the time spent between computing the deadline
// and sleeping, and the kernel gives its expiry no slack.
#include <ctime>
#include <string>

namespace korvo::sim {

class WakeTimer {
  public:
    WakeTimer() = default;
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;
    ~WakeTimer();

    bool Open(std::string& error);
    int fd() const { return fd_; }
    // A moment already past makes the timer readable at once.
    void ArmAt(const timespec& at);
    void Disarm();
    // Takes the expiry, so the descriptor stops being readable.
    void Clear();

  private:
    void Set(const timespec& at);

    int fd_ = -1;
    timespec armed_{}; // zero: disarmed
};

} // namespace korvo::sim
