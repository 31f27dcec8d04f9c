// The settings file is edited by hand beside the executable: whatever it holds, loading must
// never crash, keep every value inside the range the panel can show, and what the program
// writes back of a loaded file must load to the same settings without a skipped line.
#include "params/app_settings.h"
#include "require.h"
#include "scratch_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using korvo::fuzz::Require;

namespace {

using namespace korvo::params;

SettingsLoad LoadText(std::string_view text) {
    korvo::fuzz::WriteScratchFile(text);
    return LoadSettings(korvo::fuzz::ScratchFile());
}

void RequireUsable(const AppSettings& s) {
    Require(s.comPort >= 1 && s.comPort <= 255);
    Require(s.baudIndex >= 0 && s.baudIndex <= 4);
    Require(s.serviceCode > 0);
    Require(s.publishQos == 0 || s.publishQos == 1);
    for (const std::string* text : {&s.ipAddress, &s.tcpPort, &s.serialDevice, &s.keyboardProgram,
                                    &s.publishBroker, &s.publishTopic}) {
        Require(text->size() <= kMaxSettingTextLength);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SettingsLoad load = LoadText(text);
    (void)DescribeSettingsLoad(korvo::fuzz::ScratchFile(), load);
    if (!load.read()) {
        // Not read: the start values, and no window key claimed.
        Require(load.settings == AppSettings{});
        Require(load.skipped.empty());
        Require(!load.hasPanelMax && !load.hasPosition && !load.hasSize);
        return 0;
    }
    RequireUsable(load.settings);
    Require(!(load.RestorePosition() && load.Maximise()));

    const SettingsLoad again = LoadText(SettingsDocument(load.settings).ToText());
    Require(again.read() && again.skipped.empty());
    Require(again.settings == load.settings);
    Require(again.hasPanelMax && again.hasPosition && again.hasSize && again.hasTouchMode &&
            again.hasZoom);
    return 0;
}
