#pragma once
// What the device check learned about the connected electronics, and the display settings
// that follow from it. One instance lives for the whole run; a failed check leaves the
// settings of the previous good one in place.
#include "base/byte_order.h"
#include "measure/video_x_scale.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvo::link {

// The 32-byte reply to the hardware-information order, kept as received.
class HardwareInfo {
  public:
    static constexpr std::size_t kSize = 32;
    using Bytes = std::array<std::uint8_t, kSize>;

    std::int32_t FamilyCode() const { return ReadS32(&bytes_[0]); }
    std::int32_t ModelCode() const { return ReadS32(&bytes_[4]); }
    std::int16_t FirmwareVersion() const { return ReadS16(&bytes_[10]); } // version × 100
    std::int16_t PixelCount() const { return ReadS16(&bytes_[14]); }
    std::int16_t VideoResolution() const { return ReadS16(&bytes_[20]); }

    void SetPixelCount(std::int16_t v) { WriteU16(&bytes_[14], static_cast<std::uint16_t>(v)); }

    const Bytes& bytes() const { return bytes_; }
    Bytes& bytes() { return bytes_; }

  private:
    Bytes bytes_{};
};

inline constexpr std::size_t kFirmwareTextSize = 72;
inline constexpr std::size_t kSensorInfoLines = 4;

struct DeviceState {
    std::array<std::uint8_t, kFirmwareTextSize> firmwareRawText{};
    std::string firmwareText = "V4.0"; // at most 71 characters, like every 72-byte text
    HardwareInfo hardwareInfo;
    bool deviceCompatible = false;

    int videoFullScale = 256;
    // x of each video sample on the sensor's own pixel scale.
    measure::VideoXScale videoXPositions = measure::FixedVideoXScale();
    // Right end of both video graphs' x axes; differs from the stored pixel count only for a
    // count the sample scale does not know.
    double videoAxisMaxPixels = 4096.0;

    double chartMaxMm = 2048.0;
    double chartMinMm = 0.0;
    int mmAxisDecimals = 3;
    double stepFactor = 1.0;
    double touchStep = 0.001;

    // The sensor-information text box of the calibration page (UTF-8, for the panels). A
    // family that names only some lines leaves the others as they were.
    std::array<std::string, kSensorInfoLines> sensorInfoLines{};
    // Entries 0 and 1 of the gain/conversion lists; empty until a family names them, and
    // unknown families leave them alone.
    std::optional<std::array<std::string, 2>> gainListLabels;

    // Requests of the latest hardware read for the panels. A false flag leaves the panel's
    // control as it is; it never undoes an earlier setting.
    bool toleranceStepTenth = false;       // tolerance inputs step by 0.1
    bool threeDecimalResult = false;       // main measured-value display with three decimals
    bool videoModeSelectorsDimmed = false; // firmware 4.00/4.01 cannot switch AUTO/FIX
};

} // namespace korvo::link
