/*
 * Turns the operating system's cumulative error counters of a serial port into line-status bits
 * for the errors that are new since the last look. Start reads a baseline; each TakeNewErrors
 * reads again, compares each kind with the previous reading and keeps the new reading. If the read
 * at Start fails, the handle is dropped and nothing is reported afterwards.
 */
#include "platform/line_error_counters.h"

#include "link/byte_transport.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace korvo::platform {

void LineErrorCounters::Start(long long nativeHandle) {
    handle_ = nativeHandle;
    last_ = Counts{};
    // A handle whose counters cannot be read at Start is forgotten, so later calls make no system
    // call.
    if (handle_ >= 0 && !Read(last_)) {
        handle_ = -1;
    }
}

std::uint16_t LineErrorCounters::TakeNewErrors() {
    Counts now;
    // A failed read leaves the baseline as it was and reports nothing.
    if (handle_ < 0 || !Read(now)) {
        return 0;
    }
    std::uint16_t bits = 0;
    // Any change sets the bit, so one bit stands for one or many new errors of that kind.
    if (now.overrun != last_.overrun) {
        bits |= link::kLineInputLost;
    }
    if (now.parity != last_.parity) {
        bits |= link::kLineParity;
    }
    if (now.framing != last_.framing) {
        bits |= link::kLineFraming;
    }
    last_ = now;
    return bits;
}

bool LineErrorCounters::Read(Counts& counts) const {
#if defined(__linux__)
    serial_icounter_struct icount{};
    if (::ioctl(static_cast<int>(handle_), TIOCGICOUNT, &icount) != 0) {
        return false;
    }
    // A full receive buffer in the driver loses input just like a hardware overrun.
    counts.overrun = static_cast<long long>(icount.overrun) + icount.buf_overrun;
    counts.parity = icount.parity;
    counts.framing = icount.frame;
    return true;
#else
    (void)counts;
    return false;
#endif
}

} // namespace korvo::platform
