#pragma once
// Overrun, parity and framing errors of an open serial port, read from the operating system's
// per-port counters (Qt does not report them). Where the system keeps no such counters for
// the device (pseudo-terminals, other platforms) nothing is ever reported.
#include <cstdint>

namespace korvo::platform {

class LineErrorCounters {
  public:
    // Takes the counters of a freshly opened port as the baseline; -1 forgets the port.
    void Start(long long nativeHandle);

    // The link's line-status bits for every kind of error counted since the previous call.
    std::uint16_t TakeNewErrors();

  private:
    struct Counts {
        long long overrun = 0;
        long long parity = 0;
        long long framing = 0;
    };
    bool Read(Counts& counts) const;

    long long handle_ = -1;
    Counts last_;
};

} // namespace korvo::platform
