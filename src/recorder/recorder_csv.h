#pragma once
// A recorder file as CSV for spreadsheets and scripts: a header row with the recorder's column
// names in UTF-8 behind a time column, then one record per data row with the time the row was
// due as an ISO 8601 local date and time ("2015-03-05T14:08:00.500"); the recorder writes local
// time without a zone, so none is added.
#include "recorder/recorder_reader.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace korvo::recorder {

inline constexpr std::string_view kCsvTimeColumn = "Time";

// The header's date and time plus `secondsFromStart`, to the millisecond.
std::string IsoLocalTimestamp(const RecorderHeader& header, double secondsFromStart);

std::string RecorderCsv(const RecorderContents& contents);

// Written whole or not at all (params/atomic_file.h); false when it could not be written.
bool WriteRecorderCsv(const std::filesystem::path& path, const RecorderContents& contents);
// The same, with the system's reason of a failure in `why`.
bool WriteRecorderCsv(const std::filesystem::path& path, const RecorderContents& contents,
                      std::error_code& why);

} // namespace korvo::recorder
