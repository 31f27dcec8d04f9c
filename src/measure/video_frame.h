#pragma once
// Reply to order 9 param 0: 128 MASTER samples, then 128 SLAVE samples, unsigned 16-bit each.
#include "base/byte_order.h"

#include <array>
#include <cstdint>

namespace korvo::measure {

inline constexpr std::size_t kVideoSamples = 128;

using VideoCurve = std::array<std::uint16_t, kVideoSamples>;

class VideoFrame {
  public:
    static constexpr std::size_t kSize = 2 * kVideoSamples * 2;
    using Bytes = std::array<std::uint8_t, kSize>;

    std::uint16_t Master(std::size_t i) const { return ReadU16(&bytes_[2 * i]); }
    std::uint16_t Slave(std::size_t i) const { return ReadU16(&bytes_[2 * (kVideoSamples + i)]); }

    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

  private:
    Bytes bytes_{};
};

// 128 little-endian samples as they arrive for one auto-threshold curve.
inline VideoCurve CurveFromBytes(const std::uint8_t* p) {
    VideoCurve curve{};
    for (std::size_t i = 0; i < kVideoSamples; ++i) {
        curve[i] = ReadU16(p + 2 * i);
    }
    return curve;
}

} // namespace korvo::measure
