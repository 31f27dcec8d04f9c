#pragma once
// One line per event on the link, flushed at once so a test can read the file while the sim
// runs: "<seconds since start> <channel> <text>", e.g. "1.234567 tcp REQ order=8 param=0 length=0".
#include <cstdio>
#include <string>
#include <string_view>

namespace korvo::sim {

class RequestLog {
  public:
    RequestLog() = default;
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;
    ~RequestLog();

    // An empty path keeps the log closed; Write then does nothing.
    bool Open(const std::string& path, std::string& error);
    void Write(double seconds, std::string_view channel, std::string_view text);

    static std::string FormatLine(double seconds, std::string_view channel, std::string_view text);

  private:
    std::FILE* file_ = nullptr;
};

} // namespace korvo::sim
