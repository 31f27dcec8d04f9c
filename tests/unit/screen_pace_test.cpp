/*
 * Checks ScreenPace, which says how long a screen change must wait so that pushes come at most
 * once per interval. At() builds times as offsets from the clock's zero point. Before anything is
 * Shown, WaitAt is zero. After Shown at t, a change at t + d waits the interval minus d, floored
 * at zero.
 */
#include "measure/screen_pace.h"

#include <gtest/gtest.h>

namespace {

using korvo::measure::ScreenPace;
using namespace std::chrono_literals;

constexpr ScreenPace::Clock::time_point At(std::chrono::milliseconds ms) {
    return ScreenPace::Clock::time_point{} + ms;
}

TEST(ScreenPace, NothingShownYetGoesAtOnce) {
    const ScreenPace pace(33ms);
    EXPECT_EQ(pace.WaitAt(At(0ms)), 0ms);
    EXPECT_EQ(pace.WaitAt(At(5000ms)), 0ms);
}

TEST(ScreenPace, ChangesWithinTheIntervalWaitForItsEnd) {
    struct Case {
        std::chrono::milliseconds shown;
        std::chrono::milliseconds change;
        std::chrono::milliseconds wait;
    };
    const Case cases[] = {
        {1000ms, 1000ms, 33ms}, // right after a push: a whole interval
        {1000ms, 1001ms, 32ms}, {1000ms, 1032ms, 1ms},
        {1000ms, 1033ms, 0ms}, // one interval later: at once
        {1000ms, 1500ms, 0ms}, // after a quiet spell: at once
    };
    for (const Case& c : cases) {
        ScreenPace pace(33ms);
        pace.Shown(At(c.shown));
        EXPECT_EQ(pace.WaitAt(At(c.change)), c.wait)
            << "shown at " << c.shown.count() << " ms, change at " << c.change.count() << " ms";
    }
}

} // namespace
