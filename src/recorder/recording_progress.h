#pragma once
// How far a running recording is, for an operator who waits on it: korvo-ctl's line on a
// terminal and the panel's label beside the recorder's own displays.
#include <cstdint>
#include <string>

namespace korvo::recorder {

// Whole seconds as "m:ss", or "h:mm:ss" from an hour on; a negative time is 0.
std::string ClockText(double seconds);

// The time still to go: on the sample grid when there is one, else at the pace so far.
double SecondsLeft(std::int64_t taken, std::int64_t wanted, double intervalSeconds,
                   double elapsedSeconds);

// "sample 3 of 10, 0:07 left"
std::string RecordingProgressText(std::int64_t taken, std::int64_t wanted, double secondsLeft);

// "12 samples in 0:05" (one sample: "1 sample in 0:00")
std::string RecordingElapsedText(std::int64_t rowsWritten, double elapsedSeconds);

} // namespace korvo::recorder
