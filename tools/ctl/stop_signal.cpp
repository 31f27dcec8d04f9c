/*
 * Turns SIGTERM and SIGINT into a call on the Qt event loop. The handler sets a flag and writes a
 * byte into a non-blocking pipe, and a QSocketNotifier on the pipe's read end drains it and runs
 * the stored callback. The flag, the pipe and the saved handlers are file-scope state shared by
 * every StopSignal.
 */
#include "stop_signal.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace korvo::ctl {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
int pipeFds[2] = {-1, -1};
struct sigaction previousTerm {};
struct sigaction previousInt {};

extern "C" void HandleStopSignal(int) {
    // write may change errno, and the interrupted code would then see a value it did not cause.
    const int savedErrno = errno;
    stopRequested = 1;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing more to do.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

void Install(int signal, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = HandleStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, &previous);
}

} // namespace

StopSignal::StopSignal(std::function<void()> onStop) : onStop_(std::move(onStop)) {
    // If the pipe cannot be made, both ends stay -1. The handler's write then fails, and only the
    // flag carries the request.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeFds[0] = pipeFds[1] = -1;
    } else {
        notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char drain[16];
            // The loop reads until the empty non-blocking pipe returns -1. Several signals before
            // one activation therefore give one onStop call.
            while (::read(pipeFds[0], drain, sizeof drain) > 0) {
            }
            if (onStop_) {
                onStop_();
            }
        });
    }
    Install(SIGTERM, previousTerm);
    Install(SIGINT, previousInt);
}

StopSignal::~StopSignal() {
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    for (int& fd : pipeFds) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    stopRequested = 0;
}

bool StopSignal::Requested() const {
    return stopRequested != 0;
}

} // namespace korvo::ctl
