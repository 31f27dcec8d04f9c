#pragma once
// The serial line the sim pretends to sit behind: 8N1, ten bit times per byte. A request
// occupies the line for its own length, and a reply cannot finish before its last byte could
// have been clocked out after that.
#include "link/baud_rate.h"

#include <cstddef>
#include <cstdint>

namespace korvo::sim {

inline constexpr double kBitsPerByte = 10.0;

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

} // namespace korvo::sim
