/*
 * Keeps the sim's own time as seconds since construction on the monotonic clock. It converts
 * real-time kernel stamps onto that time and turns sim-time deadlines into absolute monotonic
 * timespecs for timers.
 */
#include "sim/sim_clock.h"

#include <cmath>

namespace korvo::sim {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(const timespec& ts) {
    return static_cast<std::int64_t>(ts.tv_sec) * kNanosecondsPerSecond + ts.tv_nsec;
}

std::int64_t ClockNanoseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return Nanoseconds(ts);
}

std::int64_t MonotonicNanoseconds() {
    return ClockNanoseconds(CLOCK_MONOTONIC);
}

} // namespace

std::int64_t DeadlineNanoseconds(std::int64_t originNs, double seconds) {
    // The negated test also catches NaN, which falls back to the origin along with zero and
    // negative values.
    if (!(seconds > 0.0)) {
        return originNs;
    }
    // For example, 1.5e-9 seconds becomes 2 ns after ceil, never 1.
    return originNs + static_cast<std::int64_t>(std::ceil(seconds * 1e9));
}

SimClock::SimClock() : originNs_(MonotonicNanoseconds()) {}

double SimClock::Now() const {
    return static_cast<double>(MonotonicNanoseconds() - originNs_) * 1e-9;
}

double SimClock::FromRealtime(const timespec& stamp) const {
    const std::int64_t realNow = ClockNanoseconds(CLOCK_REALTIME);
    const std::int64_t monotonicNow = MonotonicNanoseconds();
    // age is how long ago the stamp was taken by the real-time clock. It is then taken off the
    // monotonic now, so a step of the wall clock between the two cancels out.
    const std::int64_t age = realNow - Nanoseconds(stamp);
    return static_cast<double>(monotonicNow - age - originNs_) * 1e-9;
}

timespec SimClock::Absolute(double seconds) const {
    const std::int64_t ns = DeadlineNanoseconds(originNs_, seconds);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / kNanosecondsPerSecond);
    // ns is at least the origin, a non-negative monotonic reading, so the remainder is a valid
    // tv_nsec.
    ts.tv_nsec = static_cast<long>(ns % kNanosecondsPerSecond);
    return ts;
}

} // namespace korvo::sim
