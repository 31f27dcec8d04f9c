#pragma once
// The program's own settings file beside the executable: link settings and the state of the
// main window between runs.
#include "base/comm_type.h"
#include "params/ini_file.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::params {

inline constexpr std::string_view kSettingsFileName = "DX-MS-Rivev.ini";
inline constexpr int kDefaultServiceCode = 6284;
// Texts taken from the file are cut to this length (a Windows path buffer less its end mark).
inline constexpr std::size_t kMaxSettingTextLength = 259;

struct AppSettings {
    base::CommType commType = base::CommType::Rs232;
    int comPort = 1;   // COM port number
    int baudIndex = 4; // 0..4: 9600, 19200, 38400, 57600, 115200
    std::string ipAddress;
    std::string tcpPort = "10001"; // as typed, not necessarily a number
    // An explicit serial device (a USB adapter, a pseudo-terminal); empty: derived from
    // comPort. Files without this key still load.
    std::string serialDevice;

    bool panelMax = false; // main window maximised
    bool touchMode = false;
    bool zoom = false; // strip chart zoom
    int panelX = 0;
    int panelY = 0;
    int panelWidth = 0;
    int panelHeight = 0;

    // A time increment equal to this value on the recorder page unlocks the XFLASH buttons.
    int serviceCode = kDefaultServiceCode;

    // The on-screen keyboard of the touch layout: program and arguments as one line. Empty (or
    // missing in an older file): the platform's default keyboard.
    std::string keyboardProgram;

    // The touch layout fills the screen it runs on, scaled from its standard size. Off (0, or
    // missing in an older file): the touch layout keeps its standard size.
    bool touchFullScreen = false;

    // Publishing the measurements to the plant's MQTT broker; off unless switched on. Older
    // files without the section load with these values.
    bool publishEnabled = false;
    std::string publishBroker;          // "HOST:PORT" as typed
    std::string publishTopic = "korvo"; // topic prefix
    int publishQos = 0;                 // 0 or 1
    // The Modbus TCP server for the line's PLCs, in the same section after the broker's keys;
    // off unless switched on, and files without the keys load with these values.
    bool modbusEnabled = false;
    std::string modbusAddress = "127.0.0.1:5020"; // "[HOST:]PORT" as typed

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// What LoadSettings found. `settings` holds the start values overlaid with every key that
// was present and in range; the flags tell which window keys were present, because the
// window keeps its resource geometry for keys that were not.
struct SettingsLoad {
    IniLoadStatus status = IniLoadStatus::Unreadable;
    std::vector<IniSkippedLine> skipped; // lines of a read file that could not be used
    std::string detail;                  // why a file that stands there was not read
    AppSettings settings;
    bool hasPanelMax = false;
    bool hasPosition = false; // both "Panel pos. x" and "Panel pos. y"
    bool hasSize = false;     // both "Panel width" and "Panel height"
    bool hasTouchMode = false;
    bool hasZoom = false;

    bool read() const { return status == IniLoadStatus::Ok; }
    // A file stands there but was not read whole: the first save must keep it.
    bool KeepOldFileBeforeSave() const {
        return status != IniLoadStatus::Missing && !(read() && skipped.empty());
    }
    // Position and size are restored only when "Panel max" is present and not 1.
    bool Maximise() const { return hasPanelMax && settings.panelMax; }
    bool RestorePosition() const { return hasPanelMax && !settings.panelMax && hasPosition; }
    bool RestoreSize() const { return hasPanelMax && !settings.panelMax && hasSize; }
};

// Out-of-range or non-integer values are ignored key by key: "COMM TYPE" 0 or 1, "RS232
// PORT" 1..255, "RS232 BAUDRATE" 0..4, "SERVICE CODE" above 0. Lines that cannot be read (a
// junk line, a key without "=", a NUL) are skipped and listed, a byte-order mark is ignored:
// one bad line must not cost the operator the address and port of the rest. A missing or
// unreadable file gives the start values; a file that was read but has no "PORT NUMBER"
// leaves the TCP port text empty.
SettingsLoad LoadSettings(const std::filesystem::path& path);

// For the status line: which file was not read whole and that it is not overwritten before a
// copy is kept ("DX-MS-Rivev.ini: 2 lines skipped - kept as DX-MS-Rivev.ini.bak before it is
// overwritten"). What cannot be read cannot be copied either (a folder, a FIFO, a device, a file
// without read permission): the note then says that it is left as it is. Empty when there is
// nothing to say.
std::string DescribeSettingsLoad(const std::filesystem::path& path, const SettingsLoad& load);

// The name the old file is kept under: "DX-MS-Rivev.ini.bak" beside it.
std::filesystem::path SettingsBackupPath(const std::filesystem::path& path);

// Copies the settings file to SettingsBackupPath, replacing an older copy. False when it could
// not be copied whole; the settings file must then not be overwritten.
bool BackUpSettingsFile(const std::filesystem::path& path);

// CONNECTION: "COMM TYPE", "RS232 PORT", "RS232 BAUDRATE", "IP ADDRESS", "PORT NUMBER",
// "SERIAL DEVICE"; APPLICATION: "Panel max", "Panel touchscreen", "Zoom button-state",
// "Panel pos. x", "Panel pos. y", "Panel width " (with its trailing blank), "Panel height",
// "SERVICE CODE", "KEYBOARD PROGRAM", "Touch full screen"; Publish: "ENABLED", "BROKER", "TOPIC",
// "QOS", "MODBUS", "MODBUS ADDRESS". False, with the old file whole, when the file cannot be
// written.
bool SaveSettings(const std::filesystem::path& path, const AppSettings& settings);

IniDocument SettingsDocument(const AppSettings& settings);

} // namespace korvo::params
