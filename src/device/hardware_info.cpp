/*
 * Turns the hardware record the sensor sends into display settings. The record is copied into
 * DeviceState and its pixel count is fitted to a video sample scale. Its family code, and for
 * family 402058 its model code, then choose the sensor text lines, gain labels, chart range and
 * step sizes. ApplyHardwareInfo clears the model flags and applies the pixel range before the
 * family, because the chart range reads the fitted count. ReadHardwareInfo applies only a complete
 * reply to the hardware order and then passes the state to the observer.
 */
#include "device/device_check.h"
#include "device/dx_model_settings.h"
#include "link/orders.h"
#include "measure/video_x_scale.h"
#include "params/parameter_frame.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace korvo::device {

// The check is a sequence of the link's own exchanges.
using namespace korvo::link;

namespace {

// Every read, failed or not, raises a smaller pixel count to this.
constexpr std::int16_t kMinPixelCount = 256;
// Family codes of the hardware record; any other code takes the default branch of ApplyFamily.
constexpr std::int32_t kFamilyDx = 402058;
constexpr std::int32_t kFamilyDx2048 = 402059;
constexpr std::int32_t kFamily104 = 104;

using LineSet = std::initializer_list<std::pair<std::size_t, const char*>>;

// Lines that are not named keep their text.
void SetLines(DeviceState& device, LineSet lines) {
    for (const auto& [index, text] : lines) {
        device.sensorInfoLines[index] = text;
    }
}

// The axes span the reported range even when the sample scale falls back to another count.
void ApplyPixelRange(DeviceState& device) {
    const auto reported = device.hardwareInfo.PixelCount();
    device.videoAxisMaxPixels = reported;
    // The fitted count replaces the reported one in the record, so the chart range that
    // ApplyFamily sets later spans the fitted count.
    const auto scale = measure::VideoXPositionsFor(reported);
    device.videoXPositions = scale.positions;
    device.hardwareInfo.SetPixelCount(static_cast<std::int16_t>(scale.pixelCount));
}

// One row per model; the lines of the family (0 and 1) stay where a row names no text.
constexpr std::array<DxModelSettings, 7> kDxModels = {{
    {10080, {nullptr, nullptr, "MASTER: DX-8", nullptr}, true, false},
    {10081,
     {"-- KORVO-VYZ-1024-SL-PEV1X --", "8192-subpixel;  res = +/- 1.0µm",
      "working range = 8.0 mm, ", "reference-distance = 90 mm"},
     false,
     true},
    {10082,
     {"-- KORVO-VYZ-1024-SL-PEV2X --", "8192-subpixel;  res = +/- 0.5µm",
      "working range = 4.0 mm, ", "reference-distance = 75 mm"},
     false,
     true},
    {10084,
     {"-- KORVO-VYZ-1024-SL-PEV4X --", "8192-subpixel;  res = +/- 0.250µm",
      "working range = 2.0 mm, ", "reference-distance = 75 mm"},
     false,
     true},
    {10086,
     {"-- KORVO-VYZ-1024-SL-PEV6X --", "8192-subpixel;  res = +/- 0.188µm",
      "working range = 1.5 mm, ", "reference-distance = 75 mm"},
     false,
     true},
    {10088,
     {"-- KORVO-VYZ-1024-SL-PEV8X --", "8192-subpixel;  res = +/- 0.125µm",
      "working range = 1.0 mm, ", "reference-distance = 75 mm"},
     false,
     true},
    {801726,
     {"- - -  KORVO-DX-8-HUB7-3Q  - - -", "4096-subpixel; res = +/- 2.0 µm",
      "working range MA = 8.0 mm ", "working range SL = 8.0 mm "},
     false,
     false},
}};

// Compares every pair of rows, at compile time.
constexpr bool ModelCodesUnique() {
    for (std::size_t i = 0; i < kDxModels.size(); ++i) {
        for (std::size_t j = i + 1; j < kDxModels.size(); ++j) {
            if (kDxModels[i].model == kDxModels[j].model) {
                return false;
            }
        }
    }
    return true;
}
// A second row for a code would never be reached.
static_assert(ModelCodesUnique());

constexpr DxModelSettings kDxModelWithoutInfo = {
    0, {nullptr, nullptr, "MASTER: No info avialable      ", nullptr}, false, false};

void ApplyDxModel(DeviceState& device) {
    const DxModelSettings& row = DxModelSettingsFor(device.hardwareInfo.ModelCode());
    for (std::size_t i = 0; i < kSensorInfoLines; ++i) {
        if (row.lines[i] != nullptr) {
            device.sensorInfoLines[i] = row.lines[i];
        }
    }
    // The flags were cleared for this read; a row only ever asks for a setting.
    device.toleranceStepTenth = device.toleranceStepTenth || row.toleranceStepTenth;
    device.threeDecimalResult = device.threeDecimalResult || row.threeDecimalResult;
}

void ApplyLineSensorScale(DeviceState& device, int decimals) {
    // Only a video resolution of exactly 1024 gives 1024; any other value gives 256.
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
    // Every branch sets stepFactor, so this gives 0.01 for family 104 and 0.001 for all others.
    device.touchStep = 0.001 * device.stepFactor;
}

} // namespace

// Linear search; the static_assert keeps the codes unique.
const DxModelSettings& DxModelSettingsFor(std::int32_t model) {
    for (const DxModelSettings& row : kDxModels) {
        if (row.model == model) {
            return row;
        }
    }
    return kDxModelWithoutInfo;
}

void ApplyHardwareInfo(DeviceState& device) {
    // Cleared because ApplyDxModel can only set these flags, so a model read earlier would
    // otherwise keep its settings.
    device.toleranceStepTenth = false;
    device.threeDecimalResult = false;
    ApplyPixelRange(device);
    ApplyFamily(device);
}

bool ReadHardwareInfo(SensorLink& link, DeviceState& device, DeviceCheckObserver& observer) {
    bool ok = Succeeded(link.Exchange(kOrderHardwareInfo, 0));
    // A reply to another order still has its bytes copied below, but is not applied.
    const bool isHardwareReply = ok && link.LastHeader().order == kOrderHardwareInfo;
    // A hardware reply too short to hold the record would read as zeros (firmware 0.00,
    // unknown family): it counts as a failed read instead.
    if (isHardwareReply && !link.ReplyHolds(HardwareInfo::kSize)) {
        ok = false;
    }
    if (ok) {
        const auto& rx = link.RxBuffer();
        std::copy_n(rx.begin() + kHeaderSize, HardwareInfo::kSize,
                    device.hardwareInfo.bytes().begin());
    } else {
        link.Status().Set("Timeout-RS-232...");
    }
    // This also runs on failure, over whatever the record held before.
    if (device.hardwareInfo.PixelCount() < kMinPixelCount) {
        device.hardwareInfo.SetPixelCount(kMinPixelCount);
    }
    // A failed read returns false, while a reply to another order returns true without being
    // applied.
    if (!ok || !isHardwareReply) {
        return ok;
    }
    ApplyHardwareInfo(device);
    observer.ApplyHardwareSettings(device);
    return true;
}

} // namespace korvo::device
