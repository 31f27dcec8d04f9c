/*
 * WaitAt counts from the last Shown call; before any Shown, a change goes at once.
 */
#include "measure/screen_pace.h"

namespace korvo::measure {

ScreenPace::Clock::duration ScreenPace::WaitAt(Clock::time_point now) const {
    if (!shownBefore_) {
        return Clock::duration::zero();
    }
    const Clock::duration since = now - lastShown_;
    // Default 33 ms: a change 10 ms after a show waits 23 ms.
    return since >= interval_ ? Clock::duration::zero() : interval_ - since;
}

void ScreenPace::Shown(Clock::time_point now) {
    shownBefore_ = true;
    lastShown_ = now;
}

} // namespace korvo::measure
