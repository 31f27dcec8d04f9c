#pragma once
// When a display takes new data: at most once per screen interval, however fast the data come.
// The first change after a quiet spell goes at once, so a slow line shows each value without
// delay; a fast one costs no more than the screen can show.
#include <chrono>

namespace korvo::measure {

// About 30 screen updates a second: smooth to the eye, far below the measurement rate.
inline constexpr std::chrono::milliseconds kScreenInterval{33};

class ScreenPace {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ScreenPace(Clock::duration interval = kScreenInterval) : interval_(interval) {}

    // How long a change that arrives at `now` waits before it may be shown; zero: at once.
    Clock::duration WaitAt(Clock::time_point now) const;
    // The display was brought up to date at `now`.
    void Shown(Clock::time_point now);

  private:
    Clock::duration interval_;
    bool shownBefore_ = false;
    Clock::time_point lastShown_{};
};

} // namespace korvo::measure
