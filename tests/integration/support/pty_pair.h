#pragma once
// A pseudo-terminal whose slave end the code under test opens by name, while the test plays
// the device on the master end.
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace korvo::testing {

class PtyPair {
  public:
    PtyPair() {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
            name_ = name;
            // A child process (korvo-ctl) must not inherit the device's end: closing the
            // master here would then hang nothing up.
            ::fcntl(master_, F_SETFD, FD_CLOEXEC);
            ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
            termios raw{};
            ::tcgetattr(slave_, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(slave_, TCSANOW, &raw);
        }
    }
    ~PtyPair() {
        CloseMaster();
        if (slave_ >= 0) {
            ::close(slave_);
        }
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string& SlaveName() const { return name_; }
    int SlaveFd() const { return slave_; }

    void WriteToPort(const std::vector<unsigned char>& bytes) const {
        (void)!::write(master_, bytes.data(), bytes.size());
    }

    // What the port sent, collected until `count` bytes are there or `timeoutMs` passed.
    std::vector<unsigned char> ReadFromPort(std::size_t count, int timeoutMs) const {
        std::vector<unsigned char> got;
        pollfd pfd{master_, POLLIN, 0};
        while (got.size() < count && ::poll(&pfd, 1, timeoutMs) > 0) {
            unsigned char buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) {
                break;
            }
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }

    // The device goes away, as when the simulator ends.
    void CloseMaster() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string name_;
};

} // namespace korvo::testing
