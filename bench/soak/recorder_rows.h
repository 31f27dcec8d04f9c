#pragma once
// Counts what a recorder file really holds, to set against the rows its writer says it wrote.
#include <cstdint>
#include <string>

namespace korvo::soak {

struct RecorderRows {
    std::int64_t rows = 0;      // complete data rows after the column line
    std::int64_t malformed = 0; // anything else after it: a torn or foreign line
    bool columnLineFound = false;
    bool readable = false;
};

// Recorder files may hold several recordings appended one after another: each header's column
// line starts a new block of rows.
RecorderRows CountRecorderRows(const std::string& path);

} // namespace korvo::soak
