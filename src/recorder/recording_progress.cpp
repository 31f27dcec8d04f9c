/*
 * Formats a running recording's progress: clock texts, an estimate of the time left, and the lines
 * shown while it records.
 */
#include "recorder/recording_progress.h"

#include <cmath>

namespace korvo::recorder {

namespace {

// A leading zero is added only below 10, so 5 gives "05" and 42 stays "42".
std::string TwoDigits(std::int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

std::string ClockText(double seconds) {
    // NaN, infinity and non-positive times give 0; other values are truncated. Example: 3725 s
    // gives "1:02:05", 65 s gives "1:05".
    const auto whole =
        std::isfinite(seconds) && seconds > 0.0 ? static_cast<std::int64_t>(seconds) : 0;
    const std::int64_t hours = whole / 3600;
    const std::int64_t minutes = whole / 60 % 60;
    const std::string rest = TwoDigits(whole % 60);
    if (hours > 0) {
        return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + rest;
    }
    return std::to_string(minutes) + ":" + rest;
}

double SecondsLeft(std::int64_t taken, std::int64_t wanted, double intervalSeconds,
                   double elapsedSeconds) {
    // Samples taken beyond the wanted count clamp the remainder to zero, so the result never goes
    // negative.
    const std::int64_t toGo = wanted > taken ? wanted - taken : 0;
    if (intervalSeconds > 0.0) {
        return static_cast<double>(toGo) * intervalSeconds;
    }
    // With no interval and no sample taken yet, there is no pace to go on.
    if (taken <= 0) {
        return 0.0;
    }
    // Example: 10 s elapsed for 4 samples with 6 to go gives 10 / 4 × 6 = 15 s.
    return elapsedSeconds / static_cast<double>(taken) * static_cast<double>(toGo);
}

std::string RecordingProgressText(std::int64_t taken, std::int64_t wanted, double secondsLeft) {
    return "sample " + std::to_string(taken) + " of " + std::to_string(wanted) + ", " +
           ClockText(secondsLeft) + " left";
}

std::string RecordingElapsedText(std::int64_t rowsWritten, double elapsedSeconds) {
    return std::to_string(rowsWritten) + (rowsWritten == 1 ? " sample in " : " samples in ") +
           ClockText(elapsedSeconds);
}

} // namespace korvo::recorder
