#pragma once
// One sensor's 28-byte calibration record as it lies in XFLASH page 1. The three words the
// program never shows travel as read.
#include "base/byte_order.h"

#include <array>
#include <cstdint>

namespace korvo::calib {

class CalibrationRecord {
  public:
    static constexpr std::size_t kSize = 28;
    using Bytes = std::array<std::uint8_t, kSize>;

    static CalibrationRecord StartValues();

    std::int32_t CalibValueA() const { return ReadS32(&bytes_[0]); }
    std::uint16_t CalibValueB() const { return ReadU16(&bytes_[4]); }
    std::uint16_t CalibValueC() const { return ReadU16(&bytes_[6]); }
    std::uint16_t TableLength() const { return ReadU16(&bytes_[10]); }
    std::int32_t OffsetUm() const { return ReadS32(&bytes_[16]); }
    std::int32_t RangeUm() const { return ReadS32(&bytes_[20]); }
    std::uint32_t SlopeQ14() const { return ReadU32(&bytes_[24]); }

    void SetCalibValueA(std::int32_t v) { WriteU32(&bytes_[0], static_cast<std::uint32_t>(v)); }
    // A calibration file carries only 16 bits of value A: the upper half stays as it was.
    void SetCalibValueALow16(std::uint16_t v) { WriteU16(&bytes_[0], v); }
    void SetCalibValueB(std::uint16_t v) { WriteU16(&bytes_[4], v); }
    void SetCalibValueC(std::uint16_t v) { WriteU16(&bytes_[6], v); }
    void SetTableLength(std::uint16_t v) { WriteU16(&bytes_[10], v); }
    void SetOffsetUm(std::int32_t v) { WriteU32(&bytes_[16], static_cast<std::uint32_t>(v)); }
    void SetRangeUm(std::int32_t v) { WriteU32(&bytes_[20], static_cast<std::uint32_t>(v)); }
    void SetSlopeQ14(std::uint32_t v) { WriteU32(&bytes_[24], v); }

    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

    friend bool operator==(const CalibrationRecord&, const CalibrationRecord&) = default;

  private:
    Bytes bytes_{};
};

// Slope in micrometres per position unit, as the calibration page shows it.
double SlopeFromQ14(std::uint32_t slopeQ14);
// Entered slope to the stored field: truncation toward zero over the full unsigned range.
std::uint32_t SlopeToQ14(double slope);

} // namespace korvo::calib
