#include "platform/wake_threshold.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <termios.h>
#endif

namespace korvo::platform {

namespace {
// VMIN is one byte wide; SO_RCVLOWAT an int.
constexpr std::size_t kTerminalMaximum = 255;
constexpr std::size_t kSocketMaximum = std::numeric_limits<int>::max();
} // namespace

void WakeThreshold::Start(Kind kind, long long descriptor) {
    kind_ = kind;
    descriptor_ = descriptor;
    current_ = 1;
    openedMinimum_ = 0;
#if defined(Q_OS_UNIX)
    termios settings{};
    if (kind_ == Kind::Terminal && descriptor_ >= 0 &&
        ::tcgetattr(static_cast<int>(descriptor_), &settings) == 0) {
        openedMinimum_ = settings.c_cc[VMIN];
    }
#endif
}

void WakeThreshold::Set(std::size_t bytes) {
    const std::size_t limit = kind_ == Kind::Terminal ? kTerminalMaximum : kSocketMaximum;
    const std::size_t wanted = std::clamp<std::size_t>(bytes, 1, limit);
    if (descriptor_ < 0 || wanted == current_) {
        return;
    }
    if (!Apply(wanted)) {
        // A descriptor that refuses is asked to wake at every byte and then left alone: slower,
        // never late.
        Apply(1);
        descriptor_ = -1;
        return;
    }
    current_ = wanted;
}

bool WakeThreshold::Apply(std::size_t bytes) const {
#if defined(Q_OS_UNIX)
    const int fd = static_cast<int>(descriptor_);
    if (kind_ == Kind::Socket) {
        const int value = static_cast<int>(bytes);
        return ::setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &value, sizeof value) == 0;
    }
    // Read each time rather than kept, so that the port's other settings stay as Qt set them.
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        return false;
    }
    settings.c_cc[VMIN] = bytes == 1 ? openedMinimum_ : static_cast<cc_t>(bytes);
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
#else
    return bytes == 1;
#endif
}

} // namespace korvo::platform
