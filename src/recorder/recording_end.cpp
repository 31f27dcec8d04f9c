/*
 * Builds the status texts that close a recording, from its counts of written and failed rows.
 */
#include "recorder/recording_end.h"

namespace korvo::recorder {

std::string RecordingCountsText(std::int64_t rowsWritten, std::int64_t rowsFailed) {
    std::string text = "SAMPLES: " + std::to_string(rowsWritten);
    // Failed rows are added only when there are some, so an ordinary run shows just the sample
    // count.
    if (rowsFailed > 0) {
        text += ", rows not written: " + std::to_string(rowsFailed);
    }
    return text;
}

std::string RecordingClosingText(RecordingEnd end, std::int64_t rowsWritten,
                                 std::int64_t rowsFailed) {
    const char* head = end == RecordingEnd::WriteFailed ? "Recorder stopped: write failed! "
                                                        : "Recorder stopped! ";
    return head + RecordingCountsText(rowsWritten, rowsFailed);
}

} // namespace korvo::recorder
