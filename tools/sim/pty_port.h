#pragma once
// The pseudo-terminal transport: the sim keeps the master and also holds the slave open, so
// the terminal survives clients that open and close it, and never reports a hang-up.
#include <string>

namespace korvo::sim {

class PtyPort {
  public:
    PtyPort() = default;
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;
    ~PtyPort(); // closes both ends and removes the symlink it placed

    // linkPath may be empty. An existing symlink there is replaced; any other file is kept
    // and Open fails.
    bool Open(const std::string& linkPath, std::string& error);
    int masterFd() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
};

} // namespace korvo::sim
