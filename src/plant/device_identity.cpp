#include "plant/device_identity.h"

#include "plant/json_text.h"

namespace korvo::plant {

DeviceIdentity IdentityOf(const link::DeviceState& device) {
    return DeviceIdentity{device.firmwareText, device.hardwareInfo.FamilyCode(),
                          device.hardwareInfo.ModelCode()};
}

namespace {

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
    AddDifference(text, "firmware text", JsonString(first.firmwareText),
                  JsonString(now.firmwareText));
    AddDifference(text, "family", std::to_string(first.family), std::to_string(now.family));
    AddDifference(text, "model", std::to_string(first.model), std::to_string(now.model));
    return text;
}

std::string IdentityJsonFields(const DeviceIdentity& identity) {
    return "\"firmware\":" + JsonString(identity.firmwareText) +
           ",\"family\":" + std::to_string(identity.family) +
           ",\"model\":" + std::to_string(identity.model);
}

} // namespace korvo::plant
