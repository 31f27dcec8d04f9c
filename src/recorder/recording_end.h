#pragma once
// How a recording ends and what it says then, the same on the panel and in korvo-ctl.
#include <cstdint>
#include <string>

namespace korvo::recorder {

// Rows that fail one after another before the recording ends: a full disk or a lost folder
// does not heal by itself, and a recording that counted only written rows would otherwise run
// on for as long as it lasts.
inline constexpr int kMaxConsecutiveFailedRows = 3;

enum class RecordingEnd {
    Stopped,     // by the operator, the last sample or the link
    WriteFailed, // kMaxConsecutiveFailedRows rows in a row did not reach the file
};

// "SAMPLES: 12", with ", rows not written: 3" when rows failed.
std::string RecordingCountsText(std::int64_t rowsWritten, std::int64_t rowsFailed);

// "Recorder stopped! SAMPLES: 12" or "Recorder stopped: write failed! SAMPLES: 12, rows not
// written: 3". It closes the recording and is meant to stay on the status line.
std::string RecordingClosingText(RecordingEnd end, std::int64_t rowsWritten,
                                 std::int64_t rowsFailed);

} // namespace korvo::recorder
