#pragma once
// The sensor pair's 80-byte configuration record, kept exactly as it travels on the link so
// that reserved words survive every round trip untouched.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace korvo::params {

inline constexpr std::uint32_t kPixelCount = 4096;

enum class Sensor { Master = 0, Slave = 1 };

enum class ParameterSource { Ram = 1, Eeprom = 2, File = 3 };

enum class CommonField {
    EvalMode,
    TriggerMode,
    AnalogOutMode,
    HardwareMode,
    MeasurementMode,
    Average,
    Polarity,
    AnalogOutZoom,
    Rs232Mode,
    Rs232Baudrate,
    UpperToleranceUm,
    LowerToleranceUm,
    SetpointUm,
};

enum class SensorField {
    Power,
    VideoThdFix,
    VideoThdAuto,
    TeachValuePix,
    EvalBeginPix,
    EvalEndPix,
    OperationMode,
    VideoThdMode,
    VideoSmooth,
    Para9,
    TeachValueUm,
};

struct FieldLayout {
    std::size_t offset; // absolute for common fields, relative to the block for sensor fields
    std::size_t width;  // 2 or 4 bytes
    std::string_view fileKey;
    std::uint32_t startValue;
};

inline constexpr std::size_t kMasterBlockOffset = 32;
inline constexpr std::size_t kSlaveBlockOffset = 56;

const FieldLayout& LayoutOf(CommonField field);
const FieldLayout& LayoutOf(SensorField field);

class ParameterFrame {
  public:
    static constexpr std::size_t kSize = 80;
    using Bytes = std::array<std::uint8_t, kSize>;

    // The frame a program holds from start until the first frame is received or entered.
    static ParameterFrame StartValues();
    static ParameterFrame FromBytes(std::span<const std::uint8_t, kSize> bytes);

    std::uint32_t Get(CommonField field) const;
    void Set(CommonField field, std::uint32_t value); // 16-bit fields keep the low 16 bits
    std::uint32_t Get(Sensor sensor, SensorField field) const;
    void Set(Sensor sensor, SensorField field, std::uint32_t value);

    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

    friend bool operator==(const ParameterFrame&, const ParameterFrame&) = default;

  private:
    Bytes bytes_{};
};

} // namespace korvo::params
