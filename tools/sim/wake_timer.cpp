#include "sim/wake_timer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

namespace korvo::sim {

WakeTimer::~WakeTimer() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool WakeTimer::Open(std::string& error) {
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("cannot create a timer: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void WakeTimer::ArmAt(const timespec& at) {
    // Zero would disarm it; the monotonic clock is never there once the system runs.
    if (at.tv_sec != armed_.tv_sec || at.tv_nsec != armed_.tv_nsec) {
        Set(at);
    }
}

void WakeTimer::Disarm() {
    if (armed_.tv_sec != 0 || armed_.tv_nsec != 0) {
        Set({});
    }
}

void WakeTimer::Set(const timespec& at) {
    itimerspec spec{};
    spec.it_value = at;
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &spec, nullptr);
    armed_ = at;
}

void WakeTimer::Clear() {
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) == sizeof expirations) {
        // Fired: a later ArmAt at the same moment must set it again.
        armed_ = {};
    }
}

} // namespace korvo::sim
