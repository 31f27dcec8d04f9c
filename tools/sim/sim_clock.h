#pragma once
// The sim's clock: seconds since the sim started, on the monotonic clock, and the absolute
// moment a deadline on it falls, so a timer can wake the loop at that moment however long the
// loop took between computing the deadline and going to sleep.
#include <cstdint>
#include <ctime>

namespace korvo::sim {

// The monotonic clock's nanosecond `seconds` after `originNs`, rounded up so that a wake-up
// there is never before the deadline; a deadline before the origin is the origin.
std::int64_t DeadlineNanoseconds(std::int64_t originNs, double seconds);

class SimClock {
  public:
    SimClock();
    double Now() const;
    timespec Absolute(double seconds) const;
    // A kernel time stamp on the real-time clock, on this clock. Rounded towards later: the
    // real-time clock is read before the monotonic one.
    double FromRealtime(const timespec& stamp) const;

  private:
    std::int64_t originNs_;
};

} // namespace korvo::sim
