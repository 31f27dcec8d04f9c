// The recorder's progress texts: n of N with the time left, and the count with the time so far.
#include "recorder/recording_progress.h"

#include <gtest/gtest.h>
#include <limits>

namespace korvo::recorder {
namespace {

TEST(RecordingProgress, ClockText) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "0:00"},
        {0.99, "0:00"},
        {7.5, "0:07"},
        {59.0, "0:59"},
        {60.0, "1:00"},
        {3599.0, "59:59"},
        {3600.0, "1:00:00"},
        {3723.0, "1:02:03"},
        {90061.0, "25:01:01"},
        {-5.0, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
    }
}

TEST(RecordingProgress, TimeLeftOnTheGridOrAtThePaceSoFar) {
    const struct {
        std::int64_t taken, wanted;
        double interval, elapsed, left;
    } cases[] = {
        {3, 10, 1.0, 2.0, 7.0}, // the grid, whatever the elapsed time says
        {0, 10, 0.5, 0.0, 5.0},  {10, 10, 1.0, 9.0, 0.0},
        {4, 10, 0.0, 2.0, 3.0},  // no grid: 0.5 s a sample so far
        {0, 10, 0.0, 0.0, 0.0},  // no pace known yet
        {12, 10, 0.0, 6.0, 0.0}, // never below nothing
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SecondsLeft(c.taken, c.wanted, c.interval, c.elapsed), c.left)
            << c.taken << " of " << c.wanted;
    }
}

TEST(RecordingProgress, Texts) {
    EXPECT_EQ(RecordingProgressText(3, 10, 7.2), "sample 3 of 10, 0:07 left");
    EXPECT_EQ(RecordingProgressText(32767, 32767, 0.0), "sample 32767 of 32767, 0:00 left");
    EXPECT_EQ(RecordingElapsedText(12, 5.4), "12 samples in 0:05");
    EXPECT_EQ(RecordingElapsedText(1, 0.2), "1 sample in 0:00");
    EXPECT_EQ(RecordingElapsedText(0, 3725.0), "0 samples in 1:02:05");
}

} // namespace
} // namespace korvo::recorder
