/*
 * Reads the sensor's 32-byte hardware record and derives display settings from it in DeviceState:
 * pixel range and sample x scale, info-box lines, gain list labels, chart range, axis decimals,
 * step sizes and the panel request flags. ReadHardwareInfo runs the exchange and copies the
 * record. It then raises a too-small pixel count, applies the settings through ApplyHardwareInfo
 * and hands the state to the observer. ApplyPixelRange runs before ApplyFamily, so the chart range
 * uses the pixel count as the sample scale corrected it.
 */
#include "link/device_check.h"
#include "link/orders.h"
#include "measure/video_x_scale.h"
#include "params/parameter_frame.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace korvo::link {

namespace {

constexpr std::int16_t kMinPixelCount = 256;
constexpr std::int32_t kFamilyDx = 402058;
constexpr std::int32_t kFamilyDx2048 = 402059;
constexpr std::int32_t kFamily104 = 104;

using LineSet = std::initializer_list<std::pair<std::size_t, const char*>>;

// Only the listed indices are written; the other lines keep their earlier text. Each index must be
// below kSensorInfoLines (4).
void SetLines(DeviceState& device, LineSet lines) {
    for (const auto& [index, text] : lines) {
        device.sensorInfoLines[index] = text;
    }
}

// The axes span the reported range even when the sample scale falls back to another count.
void ApplyPixelRange(DeviceState& device) {
    const auto reported = device.hardwareInfo.PixelCount();
    // The axis keeps the reported count. The stored count is then overwritten with the count the
    // sample scale uses, and that overwritten count is what later readers of PixelCount see.
    device.videoAxisMaxPixels = reported;
    const auto scale = measure::VideoXPositionsFor(reported);
    device.videoXPositions = scale.positions;
    device.hardwareInfo.SetPixelCount(static_cast<std::int16_t>(scale.pixelCount));
}

void ApplyDxModel(DeviceState& device) {
    switch (device.hardwareInfo.ModelCode()) {
    case 10080:
        SetLines(device, {{2, "MASTER: DX-8"}});
        device.toleranceStepTenth = true;
        break;
    case 10081:
        SetLines(device, {{0, "-- KORVO-VYZ-1024-SL-PEV1X --"},
                          {1, "8192-subpixel;  res = +/- 1.0µm"},
                          {2, "working range = 8.0 mm, "},
                          {3, "reference-distance = 90 mm"}});
        device.threeDecimalResult = true;
        break;
    case 10082:
        SetLines(device, {{0, "-- KORVO-VYZ-1024-SL-PEV2X --"},
                          {1, "8192-subpixel;  res = +/- 0.5µm"},
                          {2, "working range = 4.0 mm, "},
                          {3, "reference-distance = 75 mm"}});
        device.threeDecimalResult = true;
        break;
    case 10084:
        SetLines(device, {{0, "-- KORVO-VYZ-1024-SL-PEV4X --"},
                          {1, "8192-subpixel;  res = +/- 0.250µm"},
                          {2, "working range = 2.0 mm, "},
                          {3, "reference-distance = 75 mm"}});
        device.threeDecimalResult = true;
        break;
    case 10086:
        SetLines(device, {{0, "-- KORVO-VYZ-1024-SL-PEV6X --"},
                          {1, "8192-subpixel;  res = +/- 0.188µm"},
                          {2, "working range = 1.5 mm, "},
                          {3, "reference-distance = 75 mm"}});
        device.threeDecimalResult = true;
        break;
    case 10088:
        SetLines(device, {{0, "-- KORVO-VYZ-1024-SL-PEV8X --"},
                          {1, "8192-subpixel;  res = +/- 0.125µm"},
                          {2, "working range = 1.0 mm, "},
                          {3, "reference-distance = 75 mm"}});
        device.threeDecimalResult = true;
        break;
    case 801726:
        SetLines(device, {{0, "- - -  KORVO-DX-8-HUB7-3Q  - - -"},
                          {1, "4096-subpixel; res = +/- 2.0 µm"},
                          {2, "working range MA = 8.0 mm "},
                          {3, "working range SL = 8.0 mm "}});
        break;
    default:
        SetLines(device, {{2, "MASTER: No info avialable      "}});
        break;
    }
}

void ApplyLineSensorScale(DeviceState& device, int decimals) {
    // The full scale is 1024 only when the reported resolution is exactly 1024; any other value
    // gives 256. The chart's maximum is the pixel count after ApplyPixelRange.
    device.videoFullScale = device.hardwareInfo.VideoResolution() == 1024 ? 1024 : 256;
    device.chartMinMm = 0.0;
    device.chartMaxMm = device.hardwareInfo.PixelCount();
    device.mmAxisDecimals = decimals;
    device.stepFactor = 1.0;
}

void ApplyFamily(DeviceState& device) {
    switch (device.hardwareInfo.FamilyCode()) {
    case kFamilyDx:
        SetLines(device, {{0, "CCD-LINE-SENSOR"}, {1, "8192-subpixel"}});
        ApplyDxModel(device);
        device.gainListLabels = {"LOW GAIN", "HIGH GAIN"};
        ApplyLineSensorScale(device, 3);
        break;
    case kFamilyDx2048:
        SetLines(device, {{0, "CCD-LINE-SENSOR"},
                          {1, "2048-subpixel"},
                          {2, "MASTER: No info avialable!"},
                          {3, "SLAVE: no info avialable!"}});
        device.gainListLabels = {"ADC-CONV", "DIG-COMP"};
        ApplyLineSensorScale(device, 2);
        break;
    case kFamily104:
        SetLines(device, {{0, "CCD-LINE-SENSOR"},
                          {2, "MASTER: No info avialable!"},
                          {3, "SLAVE: No info avialable!"}});
        device.gainListLabels = {"ADC CONV", "DIG COMP"};
        device.videoFullScale = 256;
        device.chartMaxMm = params::kPixelCount;
        device.stepFactor = 10.0;
        break;
    default:
        SetLines(device, {{0, "CCD-SENSOR: No Info Avialable!"},
                          {1, "                               "},
                          {2, "                               "},
                          {3, "                               "}});
        device.videoFullScale = 1024;
        device.chartMaxMm = 4096.0;
        device.stepFactor = 1.0;
        break;
    }
    // With a step factor of 10 (family 104) the touch step is 0.01; every other branch sets a
    // factor of 1 and so gets 0.001.
    device.touchStep = 0.001 * device.stepFactor;
}

} // namespace

void ApplyHardwareInfo(DeviceState& device) {
    // The two flags that ApplyDxModel can set are cleared first, so a model that does not request
    // them drops the previous read's requests. videoModeSelectorsDimmed is not touched here.
    device.toleranceStepTenth = false;
    device.threeDecimalResult = false;
    ApplyPixelRange(device);
    ApplyFamily(device);
}

bool ReadHardwareInfo(SensorLink& link, DeviceState& device, DeviceCheckObserver& observer) {
    bool ok = Succeeded(link.Exchange(kOrderHardwareInfo, 0));
    // A successful exchange whose reply header names another order is not treated as a hardware
    // reply.
    const bool isHardwareReply = ok && link.LastHeader().order == kOrderHardwareInfo;
    // A hardware reply too short to hold the record would read as zeros (firmware 0.00,
    // unknown family): it counts as a failed read instead.
    if (isHardwareReply && link.ReplyData().size() < HardwareInfo::kSize) {
        ok = false;
    }
    if (ok) {
        const auto& rx = link.RxBuffer();
        // The record starts right after the kHeaderSize header bytes of the receive buffer, and
        // exactly 32 bytes are copied.
        std::copy_n(rx.begin() + kHeaderSize, HardwareInfo::kSize,
                    device.hardwareInfo.bytes().begin());
    } else {
        // Sets the status text for the failed read.
        link.Status().Set("Timeout-RS-232...");
    }
    // Applied whether or not the read worked, so the stored record never reports fewer than 256
    // pixels; a reply carrying 0, for example, is stored as 256.
    if (device.hardwareInfo.PixelCount() < kMinPixelCount) {
        device.hardwareInfo.SetPixelCount(kMinPixelCount);
    }
    // A failed read returns false and a reply to another order returns true. In both cases the
    // derived settings are left untouched.
    if (!ok || !isHardwareReply) {
        return ok;
    }
    ApplyHardwareInfo(device);
    // The observer is called only after DeviceState holds the new settings.
    observer.ApplyHardwareSettings(device);
    return true;
}

} // namespace korvo::link
