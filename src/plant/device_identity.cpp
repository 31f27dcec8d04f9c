/*
 * Builds a sensor's identity from the link's device state and compares two identities field by
 * field. It also produces the operator sentence and the JSON members that name it.
 * IdentityDifference adds one "X was A, now B" clause per differing field, joined by ", ", so an
 * equal pair gives "".
 */
#include "plant/device_identity.h"

#include "plant/json_text.h"

namespace korvo::plant {

DeviceIdentity IdentityOf(const link::DeviceState& device) {
    // Cut at the first NUL below, so bytes after it never make two identities differ; without a
    // NUL, find gives npos and the whole buffer is kept.
    const std::string raw(device.firmwareRawText.begin(), device.firmwareRawText.end());
    return DeviceIdentity{device.firmwareText,
                          device.hardwareInfo.FamilyCode(),
                          device.hardwareInfo.ModelCode(),
                          raw.substr(0, raw.find('\0')),
                          device.hardwareInfo.FirmwareVersion(),
                          device.hardwareInfo.PixelCount()};
}

bool FirmwareTextDiffers(const DeviceIdentity& first, const DeviceIdentity& now) {
    return first.rawFirmware != now.rawFirmware || first.firmwareText != now.firmwareText;
}

namespace {

// Hundredths as a number with two decimals: 405 gives "4.05" and -405 gives "-4.05", since the
// whole part keeps its sign. For -5 the whole part is 0, so the minus is added by hand to give
// "-0.05".
std::string VersionText(std::int16_t hundredths) {
    const int value = hundredths;
    const int whole = value / 100;
    const int rest = (value < 0 ? -value : value) % 100;
    return std::string(value < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." +
           (rest < 10 ? "0" : "") + std::to_string(rest);
}

void AddDifference(std::string& text, std::string_view what, const std::string& was,
                   const std::string& now) {
    if (was == now) {
        return;
    }
    if (!text.empty()) {
        text += ", ";
    }
    text += std::string(what) + " was " + was + ", now " + now;
}

} // namespace

std::string IdentityDifference(const DeviceIdentity& first, const DeviceIdentity& now) {
    std::string text;
    // The raw text is what the sensor sent; the designation only shows it shorter.
    const bool rawDiffers = first.rawFirmware != now.rawFirmware;
    // Both sides go through JsonString, so quotes and control bytes in a firmware text are escaped
    // inside the sentence.
    AddDifference(text, "firmware text",
                  JsonString(rawDiffers ? first.rawFirmware : first.firmwareText),
                  JsonString(rawDiffers ? now.rawFirmware : now.firmwareText));
    AddDifference(text, "family", std::to_string(first.family), std::to_string(now.family));
    AddDifference(text, "model", std::to_string(first.model), std::to_string(now.model));
    AddDifference(text, "firmware version", VersionText(first.firmwareVersion),
                  VersionText(now.firmwareVersion));
    AddDifference(text, "pixel count", std::to_string(first.pixelCount),
                  std::to_string(now.pixelCount));
    return text;
}

// No braces and no leading or trailing comma; the caller puts the other members and the braces
// around these three.
std::string IdentityJsonFields(const DeviceIdentity& identity) {
    return "\"firmware\":" + JsonString(identity.firmwareText) +
           ",\"family\":" + std::to_string(identity.family) +
           ",\"model\":" + std::to_string(identity.model);
}

} // namespace korvo::plant
