#pragma once
// The 60-byte reply to a measurement request, kept as received; the named fields are views.
#include "base/byte_order.h"

#include <array>
#include <cstdint>

namespace korvo::measure {

class MeasurementFrame {
  public:
    static constexpr std::size_t kSize = 60;
    using Bytes = std::array<std::uint8_t, kSize>;

    std::uint16_t MasterPos() const { return ReadU16(&bytes_[0]); }
    std::uint16_t SlavePos() const { return ReadU16(&bytes_[2]); }
    std::uint16_t CombinedPos() const { return ReadU16(&bytes_[4]); }
    std::int32_t MeasValueUm() const { return ReadS32(&bytes_[8]); }
    std::uint16_t MasterStatus() const { return ReadU16(&bytes_[12]); }
    std::uint16_t SlaveStatus() const { return ReadU16(&bytes_[14]); }
    std::uint16_t HwToleranceWord() const { return ReadU16(&bytes_[26]); }
    std::uint32_t Value28Um() const { return ReadU32(&bytes_[28]); }
    std::uint32_t Value32Um() const { return ReadU32(&bytes_[32]); }
    std::int32_t HoldValueAUm() const { return ReadS32(&bytes_[44]); }
    std::int32_t HoldValueBUm() const { return ReadS32(&bytes_[48]); }
    std::uint16_t MasterEdge1() const { return ReadU16(&bytes_[52]); }
    std::uint16_t MasterEdge2() const { return ReadU16(&bytes_[54]); }
    std::uint16_t SlaveEdge1() const { return ReadU16(&bytes_[56]); }
    std::uint16_t SlaveEdge2() const { return ReadU16(&bytes_[58]); }

    // The evaluation writes its replacements (main value by analogue-out mode, the combined
    // position limit) back into the frame, and the recorder reads them from there.
    void SetMeasValueUm(std::int32_t v) { WriteU32(&bytes_[8], static_cast<std::uint32_t>(v)); }
    void SetCombinedPos(std::uint16_t v) { WriteU16(&bytes_[4], v); }

    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

  private:
    Bytes bytes_{};
};

} // namespace korvo::measure
