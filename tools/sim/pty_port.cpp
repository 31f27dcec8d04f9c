/*
 * Opens a pseudo-terminal pair with both ends in raw mode. The sim keeps both descriptors for its
 * whole life and can publish the slave's path through a symlink. The destructor undoes all of this
 * in reverse order.
 */
#include "sim/pty_port.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace korvo::sim {
namespace {

bool MakeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return false;
    }
    cfmakeraw(&tio);
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

PtyPort::~PtyPort() {
    if (!linkPath_.empty()) {
        char target[PATH_MAX];
        // readlink does not add a terminating NUL, so only the n bytes it returns are compared.
        // The link is removed only while it still points at this port's slave, so a link that was
        // replaced in the meantime stays.
        const ssize_t n = readlink(linkPath_.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_) {
            unlink(linkPath_.c_str());
        }
    }
    if (slave_ >= 0) {
        close(slave_);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

bool PtyPort::Open(const std::string& linkPath, std::string& error) {
    char name[PATH_MAX] = {};
    // If a later step fails, the descriptors already opened are still closed by the destructor.
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    slavePath_ = name;
    // Both ends are made raw so the line discipline neither echoes nor translates any bytes of the
    // binary frames.
    if (!MakeRaw(slave_) || !MakeRaw(master_)) {
        error = std::string("cannot set the pseudo-terminal to raw mode: ") + std::strerror(errno);
        return false;
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    if (linkPath.empty()) {
        return true;
    }
    struct stat st {};
    // lstat checks the link itself rather than its target. Only an existing symlink is unlinked
    // and replaced.
    if (lstat(linkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = "--pty-link: " + linkPath + " exists and is not a symlink";
            return false;
        }
        unlink(linkPath.c_str());
    }
    if (symlink(slavePath_.c_str(), linkPath.c_str()) != 0) {
        error = "--pty-link: cannot create " + linkPath + ": " + std::strerror(errno);
        return false;
    }
    linkPath_ = linkPath;
    return true;
}

} // namespace korvo::sim
