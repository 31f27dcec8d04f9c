/*
 * Writes the event log: each event becomes one time-stamped text line, written and flushed
 * straight away to a file opened for writing.
 */
#include "sim/request_log.h"

#include <cerrno>
#include <cstring>

namespace korvo::sim {

RequestLog::~RequestLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool RequestLog::Open(const std::string& path, std::string& error) {
    if (path.empty()) {
        return true;
    }
    // Mode "w" truncates an existing file, so each run starts with an empty log.
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        error = "cannot open log file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string RequestLog::FormatLine(double seconds, std::string_view channel,
                                   std::string_view text) {
    char stamp[32];
    // Six decimals give microsecond steps, and 32 bytes leave room for any realistic run time. For
    // example, 1.2345678 is written as "1.234568 ".
    std::snprintf(stamp, sizeof stamp, "%.6f ", seconds);
    std::string line = stamp;
    line.append(channel);
    line += ' ';
    line.append(text);
    line += '\n';
    return line;
}

void RequestLog::Write(double seconds, std::string_view channel, std::string_view text) {
    if (file_ == nullptr) {
        return;
    }
    const std::string line = FormatLine(seconds, channel, text);
    std::fwrite(line.data(), 1, line.size(), file_);
    // The flush after every line lets a reader see each event as soon as it is logged.
    std::fflush(file_);
}

} // namespace korvo::sim
