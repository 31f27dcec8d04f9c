#pragma once
// The serial line the sim pretends to sit behind: 8N1, ten bit times per byte. A request
// occupies the line for its own length, and a reply cannot finish before its last byte could
// have been clocked out after that.
#include "link/baud_rate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvo::sim {

inline constexpr double kBitsPerByte = 10.0;
// A paced reply goes out in pieces of at least this many bytes (a UART's receive FIFO) and at
// least this far apart, so a slow line does not wake the reader for every byte or two; the
// last byte still goes exactly when it is due.
inline constexpr std::size_t kSliceBytes = 16;
inline constexpr double kMinSliceSeconds = 0.002;

class LineSpeed {
  public:
    explicit LineSpeed(std::uint32_t baud) : baud_(baud) {}

    std::uint32_t Baud() const { return baud_; }
    // 0 for an unpaced line.
    double ByteSeconds() const { return baud_ == 0 ? 0.0 : kBitsPerByte / baud_; }
    // A paced line follows the sensor's baud-rate change; an unpaced one stays unpaced.
    void SwitchToIndex(std::uint16_t index) {
        if (baud_ != 0 && index < link::kBaudIndexCount) {
            baud_ = static_cast<std::uint32_t>(link::BaudRateForIndex(index));
        }
    }

  private:
    std::uint32_t baud_;
};

// When the request's last byte is on the sensor's side of the line: it cannot be earlier
// than its start plus its length in byte times, however fast it reached the sim.
inline double RequestCompleteTime(double firstByte, double lastByte, std::size_t bytes,
                                  double byteSeconds) {
    const double onLine = firstByte + static_cast<double>(bytes) * byteSeconds;
    return onLine > lastByte ? onLine : lastByte;
}

// A kernel receive time stamp older than this is not believed (the real-time clock it is taken
// on may have been set meanwhile); the request then counts from a moment this close to its read.
inline constexpr double kMaxStampAgeSeconds = 0.005;

// When a request's first byte reached the sim: the kernel's time stamp, which is earlier than
// the read that found it, but never later than that read nor more than the believable age
// before it.
inline double StampedArrival(double stamped, double readAt) {
    return std::clamp(stamped, readAt - kMaxStampAgeSeconds, readAt);
}

// How many reply bytes have been fully clocked out by `now` for a reply starting at `start`.
inline std::size_t BytesDue(double start, double now, double byteSeconds, std::size_t total) {
    if (now < start) {
        return 0;
    }
    if (byteSeconds <= 0.0) {
        return total;
    }
    const double done = (now - start) / byteSeconds + 1e-9; // a wake-up exactly on time counts
    return done >= static_cast<double>(total) ? total : static_cast<std::size_t>(done);
}

// The moment reply byte `index` (0-based) has been clocked out.
inline double ByteDoneTime(double start, std::size_t index, double byteSeconds) {
    return start + static_cast<double>(index + 1) * byteSeconds;
}

// When the next piece of a reply starting at `start` should be written, `written` of `total`
// bytes being out by `now`: once a slice's worth is due and the last piece has had its time,
// but never past the moment the reply's last byte is due. Never before the next byte is due.
inline double NextSliceTime(double start, std::size_t written, std::size_t total,
                            double byteSeconds, double now) {
    const double end = ByteDoneTime(start, total - 1, byteSeconds);
    const std::size_t sliceEnd = std::min(total, written + kSliceBytes);
    const double sliceDue = ByteDoneTime(start, sliceEnd - 1, byteSeconds);
    return std::min(std::max(sliceDue, now + kMinSliceSeconds), end);
}

} // namespace korvo::sim
