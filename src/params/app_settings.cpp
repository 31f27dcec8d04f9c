/*
 * Reads the settings INI file into AppSettings section by section, overlaying the start values
 * only with keys that are present and valid, and records which window keys were found. When the
 * file was not read whole, DescribeSettingsLoad words a status note and BackUpSettingsFile copies
 * the old file beside it. That copy must succeed before SaveSettings overwrites the file with
 * every field of AppSettings.
 */
#include "params/app_settings.h"

#include "params/atomic_file.h"
#include "params/bounded_file_read.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace korvo::params {
namespace {

constexpr std::string_view kConnection = "CONNECTION";
constexpr std::string_view kApplication = "APPLICATION";
constexpr std::string_view kPublish = "Publish";
// A settings file too large to read is still copied whole up to this size; a larger one is
// not copied and therefore not overwritten either.
constexpr std::size_t kMaxBackupBytes = 64 * 1024 * 1024;

std::optional<int> IntIn(const IniDocument& doc, std::string_view section, std::string_view key,
                         std::int64_t min, std::int64_t max) {
    // A missing key, a non-integer value or one outside min..max gives nullopt, so the caller
    // keeps its start value; "RS232 PORT"=0 leaves comPort at 1.
    const auto value = doc.GetInt(section, key);
    if (!value || *value < min || *value > max) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<int> AnyInt(const IniDocument& doc, std::string_view section, std::string_view key) {
    // Any int is accepted; a value beyond the int range, such as 3000000000, is dropped like a
    // missing key.
    return IntIn(doc, section, key, INT_MIN, INT_MAX);
}

void TakeText(const IniDocument& doc, std::string_view section, std::string_view key,
              std::string& into) {
    if (auto text = doc.GetString(section, key)) {
        // Longer texts are cut to kMaxSettingTextLength rather than dropped; a missing key leaves
        // the start text.
        text->resize(std::min(text->size(), kMaxSettingTextLength));
        into = std::move(*text);
    }
}

void TakeConnection(const IniDocument& doc, AppSettings& s) {
    if (const auto type = IntIn(doc, kConnection, "COMM TYPE", 0, 1)) {
        s.commType = *type == 1 ? base::CommType::Tcp : base::CommType::Rs232;
    }
    if (const auto port = IntIn(doc, kConnection, "RS232 PORT", 1, 255)) {
        s.comPort = *port;
    }
    if (const auto baud = IntIn(doc, kConnection, "RS232 BAUDRATE", 0, 4)) {
        s.baudIndex = *baud;
    }
    TakeText(doc, kConnection, "IP ADDRESS", s.ipAddress);
    TakeText(doc, kConnection, "PORT NUMBER", s.tcpPort);
    TakeText(doc, kConnection, "SERIAL DEVICE", s.serialDevice);
}

void TakeApplication(const IniDocument& doc, SettingsLoad& load) {
    AppSettings& s = load.settings;
    if (const auto max = AnyInt(doc, kApplication, "Panel max")) {
        load.hasPanelMax = true;
        // These APPLICATION switches take any integer and only 1 means on: "Panel max"=2 reads as
        // not maximised but still sets hasPanelMax.
        s.panelMax = *max == 1;
    }
    const auto x = AnyInt(doc, kApplication, "Panel pos. x");
    const auto y = AnyInt(doc, kApplication, "Panel pos. y");
    // Both coordinates must be present; one alone leaves both at their start values and
    // hasPosition false.
    if (x && y) {
        load.hasPosition = true;
        s.panelX = *x;
        s.panelY = *y;
    }
    const auto width = AnyInt(doc, kApplication, "Panel width");
    const auto height = AnyInt(doc, kApplication, "Panel height");
    if (width && height) {
        load.hasSize = true;
        s.panelWidth = *width;
        s.panelHeight = *height;
    }
    if (const auto touch = AnyInt(doc, kApplication, "Panel touchscreen")) {
        load.hasTouchMode = true;
        s.touchMode = *touch == 1;
    }
    if (const auto zoom = AnyInt(doc, kApplication, "Zoom button-state")) {
        load.hasZoom = true;
        s.zoom = *zoom == 1;
    }
    // Zero or a negative code is ignored, keeping kDefaultServiceCode.
    if (const auto code = IntIn(doc, kApplication, "SERVICE CODE", 1, INT_MAX)) {
        s.serviceCode = *code;
    }
    TakeText(doc, kApplication, "KEYBOARD PROGRAM", s.keyboardProgram);
    if (const auto full = AnyInt(doc, kApplication, "Touch full screen")) {
        s.touchFullScreen = *full == 1;
    }
}

void TakePublish(const IniDocument& doc, AppSettings& s) {
    // Unlike the APPLICATION switches, the Publish switches are range-checked: ENABLED=2 is
    // ignored and the start value stays.
    if (const auto enabled = IntIn(doc, kPublish, "ENABLED", 0, 1)) {
        s.publishEnabled = *enabled == 1;
    }
    TakeText(doc, kPublish, "BROKER", s.publishBroker);
    TakeText(doc, kPublish, "TOPIC", s.publishTopic);
    if (const auto qos = IntIn(doc, kPublish, "QOS", 0, 1)) {
        s.publishQos = *qos;
    }
    if (const auto modbus = IntIn(doc, kPublish, "MODBUS", 0, 1)) {
        s.modbusEnabled = *modbus == 1;
    }
    TakeText(doc, kPublish, "MODBUS ADDRESS", s.modbusAddress);
}

} // namespace

SettingsLoad LoadSettings(const std::filesystem::path& path) {
    SettingsLoad load;
    IniLoadResult file = ReadIniFile(path, IniBadLines::Skip);
    load.status = file.status;
    load.detail = std::move(file.detail);
    // On any failed read the settings stay at their start values, tcpPort included, and no skipped
    // lines are kept.
    if (file.status != IniLoadStatus::Ok) {
        return load;
    }
    load.skipped = std::move(file.skipped);
    // The TCP port start value stands for a missing file only; a file without the key means
    // no port was ever entered.
    load.settings.tcpPort.clear();
    TakeConnection(file.document, load.settings);
    // TakeApplication gets the whole load because it also sets the has-flags.
    TakeApplication(file.document, load);
    TakePublish(file.document, load.settings);
    return load;
}

std::string DescribeSettingsLoad(const std::filesystem::path& path, const SettingsLoad& load) {
    // There is nothing to report when the file is missing or was read whole without skipped lines.
    if (!load.KeepOldFileBeforeSave()) {
        return {};
    }
    const std::string name = path.filename().string();
    // Only an unreadable file has no copy; every other case names the backup file.
    const std::string kept =
        load.status == IniLoadStatus::Unreadable
            ? " - left as it is: no copy of it can be kept, so it is not overwritten"
            : " - kept as " + SettingsBackupPath(path).filename().string() +
                  " before it is overwritten";
    if (load.read()) {
        return name + ": " + SkippedLinesText(load.skipped) + kept;
    }
    const std::string why =
        load.detail.empty() ? std::string(DescribeIniLoadStatus(load.status)) : load.detail;
    return name + " not read (" + why + "), start values used" + kept;
}

std::filesystem::path SettingsBackupPath(const std::filesystem::path& path) {
    std::filesystem::path backup = path;
    // Appending keeps the full name, so settings.ini becomes settings.ini.bak rather than having
    // its extension replaced.
    backup += ".bak";
    return backup;
}

bool BackUpSettingsFile(const std::filesystem::path& path) {
    // The read is bounded by kMaxBackupBytes; a larger or unreadable file yields false without
    // writing a copy.
    const FileReadResult old = ReadFileBounded(path, kMaxBackupBytes);
    return old.status == FileReadStatus::Ok &&
           WriteFileAtomically(SettingsBackupPath(path), old.bytes);
}

IniDocument SettingsDocument(const AppSettings& s) {
    // Every field is written, window geometry included, whether or not the loaded file had those
    // keys.
    IniDocument doc;
    doc.PutInt(kConnection, "COMM TYPE", static_cast<int>(s.commType));
    doc.PutInt(kConnection, "RS232 PORT", s.comPort);
    doc.PutInt(kConnection, "RS232 BAUDRATE", s.baudIndex);
    doc.PutString(kConnection, "IP ADDRESS", s.ipAddress);
    doc.PutString(kConnection, "PORT NUMBER", s.tcpPort);
    doc.PutString(kConnection, "SERIAL DEVICE", s.serialDevice);
    doc.PutInt(kApplication, "Panel max", s.panelMax ? 1 : 0);
    doc.PutInt(kApplication, "Panel touchscreen", s.touchMode ? 1 : 0);
    doc.PutInt(kApplication, "Zoom button-state", s.zoom ? 1 : 0);
    doc.PutInt(kApplication, "Panel pos. x", s.panelX);
    doc.PutInt(kApplication, "Panel pos. y", s.panelY);
    doc.PutInt(kApplication, "Panel width ", s.panelWidth);
    doc.PutInt(kApplication, "Panel height", s.panelHeight);
    doc.PutInt(kApplication, "SERVICE CODE", s.serviceCode);
    doc.PutString(kApplication, "KEYBOARD PROGRAM", s.keyboardProgram);
    doc.PutInt(kApplication, "Touch full screen", s.touchFullScreen ? 1 : 0);
    doc.PutInt(kPublish, "ENABLED", s.publishEnabled ? 1 : 0);
    doc.PutString(kPublish, "BROKER", s.publishBroker);
    doc.PutString(kPublish, "TOPIC", s.publishTopic);
    doc.PutInt(kPublish, "QOS", s.publishQos);
    doc.PutInt(kPublish, "MODBUS", s.modbusEnabled ? 1 : 0);
    doc.PutString(kPublish, "MODBUS ADDRESS", s.modbusAddress);
    return doc;
}

bool SaveSettings(const std::filesystem::path& path, const AppSettings& settings) {
    return WriteIniFile(path, SettingsDocument(settings));
}

} // namespace korvo::params
