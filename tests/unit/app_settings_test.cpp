/*
 * Unit tests for the settings file. Saving writes a fixed text with CRLF line ends, and loading
 * reads it back key by key. The load result records which keys were present, which lines were
 * skipped, and whether the old file must be copied aside before the next save. The fixture writes
 * given text under the settings file name inside a temporary folder and loads it, and
 * parameterised tables run many inputs through the same checks. Cases cover missing, oversized and
 * unreadable files, junk lines, out-of-range values, the window-geometry rules, newer keys read
 * from older files, the cutting of long texts, backup copies, and a save that fails under a
 * file-size limit.
 */
#include "params/app_settings.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace korvo::params {
namespace {

using testing::ReadAll;
using testing::WriteAll;

class AppSettingsTest : public ::testing::Test {
  protected:
    // LoadText always uses the standard file name, so the note text and the backup path it leads
    // to are known in advance.
    SettingsLoad LoadText(std::string_view text) {
        WriteAll(file, text);
        return LoadSettings(file);
    }

    testing::TempDir dir;
    // Members are built in the order they are declared, so dir exists before this path is formed
    // from it.
    std::filesystem::path file = dir / std::string(kSettingsFileName);
};

// Most fields are set away from their start values, so a round trip compares real values.
// serviceCode is left at its start value, which the saved text shows as 6284.
AppSettings Sample() {
    AppSettings s;
    s.commType = base::CommType::Tcp;
    s.comPort = 3;
    s.baudIndex = 2;
    s.ipAddress = "192.168.10.20";
    s.tcpPort = "10001";
    s.serialDevice = "/dev/ttyUSB0";
    s.panelMax = false;
    s.touchMode = true;
    s.zoom = true;
    s.panelX = -8;
    s.panelY = 40;
    s.panelWidth = 1024;
    s.panelHeight = 768;
    s.keyboardProgram = "onboard --layout Compact";
    s.touchFullScreen = true;
    s.publishEnabled = true;
    s.publishBroker = "broker.plant:1883";
    s.publishTopic = "line4/korvo";
    s.publishQos = 1;
    s.modbusEnabled = true;
    s.modbusAddress = "10.0.4.2:5020";
    return s;
}

// The key spellings and spacing are exact, including the two blanks in "Panel width  =". Each
// section ends with an empty line, the newer keys follow the older ones in their section, and
// CommType::Tcp is written as 1.
TEST_F(AppSettingsTest, FileTextIsByteExactWithTheExtraKeysAfterTheStandardOnes) {
    ASSERT_TRUE(SaveSettings(file, Sample()));
    EXPECT_EQ(ReadAll(file), "[CONNECTION]\r\n"
                             "COMM TYPE = 1\r\n"
                             "RS232 PORT = 3\r\n"
                             "RS232 BAUDRATE = 2\r\n"
                             "IP ADDRESS = 192.168.10.20\r\n"
                             "PORT NUMBER = 10001\r\n"
                             "SERIAL DEVICE = /dev/ttyUSB0\r\n"
                             "\r\n"
                             "[APPLICATION]\r\n"
                             "Panel max = 0\r\n"
                             "Panel touchscreen = 1\r\n"
                             "Zoom button-state = 1\r\n"
                             "Panel pos. x = -8\r\n"
                             "Panel pos. y = 40\r\n"
                             "Panel width  = 1024\r\n"
                             "Panel height = 768\r\n"
                             "SERVICE CODE = 6284\r\n"
                             "KEYBOARD PROGRAM = onboard --layout Compact\r\n"
                             "Touch full screen = 1\r\n"
                             "\r\n"
                             "[Publish]\r\n"
                             "ENABLED = 1\r\n"
                             "BROKER = broker.plant:1883\r\n"
                             "TOPIC = line4/korvo\r\n"
                             "QOS = 1\r\n"
                             "MODBUS = 1\r\n"
                             "MODBUS ADDRESS = 10.0.4.2:5020\r\n"
                             "\r\n");
}

// Leading and trailing blanks, a port that is not a number and a path containing a blank must all
// come back unchanged, so these texts are neither trimmed nor checked on load.
TEST_F(AppSettingsTest, SavedSettingsLoadBackExactlyIncludingOddTexts) {
    AppSettings s = Sample();
    s.ipAddress = " sensor-gw.local ";
    s.tcpPort = "ten-thousand-one";
    s.serialDevice = "/tmp/korvo pty";
    s.serviceCode = 1234;
    ASSERT_TRUE(SaveSettings(file, s));
    const SettingsLoad load = LoadSettings(file);
    ASSERT_TRUE(load.read());
    EXPECT_EQ(load.settings, s);
    EXPECT_TRUE(load.hasPanelMax && load.hasPosition && load.hasSize);
    EXPECT_TRUE(load.hasTouchMode && load.hasZoom);
}

TEST_F(AppSettingsTest, MissingOrBrokenFileGivesTheStartValues) {
    // A missing file gives the start values, including a port of "10001". A file that is read but
    // lacks the key gives "" instead (see FileWithoutAddressAndPortLeavesBothTextsEmpty).
    const SettingsLoad missing = LoadSettings(dir / "none.ini");
    EXPECT_FALSE(missing.read());
    EXPECT_EQ(missing.status, IniLoadStatus::Missing);
    EXPECT_EQ(missing.settings, AppSettings{});
    EXPECT_EQ(missing.settings.tcpPort, "10001");
    EXPECT_FALSE(missing.Maximise() || missing.RestorePosition() || missing.RestoreSize());

    // A file far too large to be a settings file; a junk line no longer costs the whole file
    // (SettingsBadLines below).
    const SettingsLoad broken =
        LoadText("[CONNECTION]\r\nCOMM TYPE = 1\r\n" + std::string(2 * 1024 * 1024, ';'));
    // The size alone decides: even the valid COMM TYPE line before the filler is not applied.
    EXPECT_EQ(broken.status, IniLoadStatus::TooLarge);
    EXPECT_EQ(broken.settings, AppSettings{});
}

// `skipped` is the number of lines the loader must report as unusable.
struct BadLinesCase {
    const char* name;
    std::string text;
    std::size_t skipped;
};

using namespace std::string_literals;

// The operator's address and port sit among lines the reader cannot use.
const std::string kConnectionLines = "COMM TYPE = 1\r\nRS232 PORT = 5\r\n"
                                     "IP ADDRESS = 192.168.0.40\r\nPORT NUMBER = 4001\r\n";

class SettingsBadLines : public AppSettingsTest,
                         public ::testing::WithParamInterface<BadLinesCase> {};

// Every case hides the same connection lines and the Zoom key among bad lines, so good lines
// before and after the bad ones must still apply. A skip count above zero also asks for the old
// file to be kept before saving, and the note gives the count as singular or plural.
TEST_P(SettingsBadLines, GoodLinesAreReadAndTheOthersCountedForTheNote) {
    const SettingsLoad load = LoadText(GetParam().text);
    ASSERT_TRUE(load.read());
    EXPECT_EQ(load.skipped.size(), GetParam().skipped);
    EXPECT_EQ(load.settings.commType, base::CommType::Tcp);
    EXPECT_EQ(load.settings.comPort, 5);
    EXPECT_EQ(load.settings.ipAddress, "192.168.0.40");
    EXPECT_EQ(load.settings.tcpPort, "4001");
    EXPECT_TRUE(load.hasZoom && load.settings.zoom);
    EXPECT_EQ(load.KeepOldFileBeforeSave(), GetParam().skipped > 0);
    const std::string note = DescribeSettingsLoad(file, load);
    if (GetParam().skipped == 0) {
        EXPECT_EQ(note, "");
    } else {
        EXPECT_EQ(note, "DX-MS-Rivev.ini: " + std::to_string(GetParam().skipped) +
                            (GetParam().skipped == 1 ? " line" : " lines") +
                            " skipped - kept as DX-MS-Rivev.ini.bak before it is overwritten");
    }
}

// A byte-order mark is removed and not counted. The trailing NULs have no line end and count as
// one line. The two junk lines count as two, and the key without "=" counts as one.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsBadLines,
    ::testing::Values(BadLinesCase{"ByteOrderMark",
                                   "\xEF\xBB\xBF[CONNECTION]\r\n" + kConnectionLines +
                                       "[APPLICATION]\r\nZoom button-state = 1\r\n",
                                   0},
                      BadLinesCase{"KeyWithoutEquals",
                                   "[CONNECTION]\r\nRS232 BAUDRATE 2\r\n" + kConnectionLines +
                                       "[APPLICATION]\r\nZoom button-state = 1\r\n",
                                   1},
                      BadLinesCase{"JunkLines",
                                   "[CONNECTION]\r\n" + kConnectionLines + "\x7F\x7F\r\n}}}\r\n" +
                                       "[APPLICATION]\r\nZoom button-state = 1\r\n",
                                   2},
                      BadLinesCase{"NulBytes",
                                   "[CONNECTION]\r\n" + kConnectionLines +
                                       "[APPLICATION]\r\nZoom button-state = 1\r\n\0\0\0\0"s,
                                   1},
                      BadLinesCase{"EverythingAtOnce",
                                   "\xEF\xBB\xBF[CONNECTION]\r\nwhat is this\r\n" +
                                       kConnectionLines +
                                       "\0\r\n[APPLICATION\r\nPanel max = 1\r\n[APPLICATION]\r\n"
                                       "Zoom button-state = 1\r\n"s,
                                   4}),
    [](const ::testing::TestParamInfo<BadLinesCase>& info) { return info.param.name; });

// What cannot be read cannot be copied either: the note names why it was not read and must not
// promise a copy, and nothing may be written over it.
TEST_F(AppSettingsTest, AFileThatCannotBeReadAtAllIsNamedAndLeftAsItIs) {
    // Each case puts something other than a regular file at the settings path, and `why` is how
    // the note must describe it.
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    } cases[] = {
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "a folder"},
        {"FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "a FIFO (named pipe)"},
        {"link to a device", [](const auto& p) { std::filesystem::create_symlink("/dev/null", p); },
         "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all is needed because an earlier case may have left a folder here. The old backup
        // is removed so the last check sees only this case's result.
        std::filesystem::remove_all(file);
        std::filesystem::remove(dir / "DX-MS-Rivev.ini.bak");
        // The symlink is followed, so the kind reported is that of its target, a device.
        c.make(file);
        const SettingsLoad load = LoadSettings(file);
        EXPECT_EQ(load.status, IniLoadStatus::Unreadable);
        // The old file is asked to be kept, but the copy cannot be made; the note therefore says
        // the file is not overwritten.
        EXPECT_TRUE(load.KeepOldFileBeforeSave());
        EXPECT_EQ(DescribeSettingsLoad(file, load),
                  "DX-MS-Rivev.ini not read (file cannot be read: it is " + std::string(c.why) +
                      ", not a regular file), start values used - left as it is: no copy of it "
                      "can be kept, so it is not overwritten");
        EXPECT_FALSE(BackUpSettingsFile(file));
        EXPECT_FALSE(std::filesystem::exists(dir / "DX-MS-Rivev.ini.bak"));
    }

    // A missing file is different: there is nothing to keep and no note, so a first save just
    // writes the file.
    const SettingsLoad missing = LoadSettings(dir / "none.ini");
    EXPECT_FALSE(missing.KeepOldFileBeforeSave());
    EXPECT_EQ(DescribeSettingsLoad(dir / "none.ini", missing), "");
}

TEST_F(AppSettingsTest, BackupIsAByteCopyBesideTheFileReplacingAnOlderOne) {
    // The old text holds a byte-order mark and a NUL, so only a byte-for-byte copy reproduces it.
    const std::string old = "\xEF\xBB\xBF[CONNECTION]\r\nIP ADDRESS = 10.1.1.1\r\n\0junk"s;
    WriteAll(file, old);
    WriteAll(dir / "DX-MS-Rivev.ini.bak", "older copy");
    EXPECT_EQ(SettingsBackupPath(file), dir / "DX-MS-Rivev.ini.bak");
    ASSERT_TRUE(BackUpSettingsFile(file));
    // The older backup is replaced and the original is left as it was.
    EXPECT_EQ(ReadAll(dir / "DX-MS-Rivev.ini.bak"), old);
    EXPECT_EQ(ReadAll(file), old);
    // Backing up a file that does not exist reports false.
    EXPECT_FALSE(BackUpSettingsFile(dir / "none.ini"));
}

// The values expected after loading a single CONNECTION line.
struct ConnectionCase {
    const char* item;
    base::CommType commType;
    int comPort;
    int baudIndex;
};

class SettingsConnectionKey : public AppSettingsTest,
                              public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(SettingsConnectionKey, OutOfRangeValuesAreIgnoredKeyByKey) {
    const SettingsLoad load = LoadText(std::string("[CONNECTION]\r\n") + GetParam().item + "\r\n");
    ASSERT_TRUE(load.read());
    EXPECT_EQ(load.settings.commType, GetParam().commType);
    EXPECT_EQ(load.settings.comPort, GetParam().comPort);
    EXPECT_EQ(load.settings.baudIndex, GetParam().baudIndex);
}

constexpr auto kRs232 = base::CommType::Rs232;
constexpr auto kTcp = base::CommType::Tcp;

// The start values are Rs232, port 1 and baud index 4, and each rejected value leaves its key at
// its start value. COMM TYPE 1 selects Tcp, while 2 and -1 are rejected. Port 255 is kept, while
// 0, 300 and "COM3" are rejected. Baud index 0 is kept, while 5 and -1 are rejected.
INSTANTIATE_TEST_SUITE_P(Table, SettingsConnectionKey,
                         ::testing::Values(ConnectionCase{"COMM TYPE = 1", kTcp, 1, 4},
                                           ConnectionCase{"COMM TYPE = 2", kRs232, 1, 4},
                                           ConnectionCase{"COMM TYPE = -1", kRs232, 1, 4},
                                           ConnectionCase{"RS232 PORT = 0", kRs232, 1, 4},
                                           ConnectionCase{"RS232 PORT = 300", kRs232, 1, 4},
                                           ConnectionCase{"RS232 PORT = 255", kRs232, 255, 4},
                                           ConnectionCase{"RS232 PORT = COM3", kRs232, 1, 4},
                                           ConnectionCase{"RS232 BAUDRATE = 0", kRs232, 1, 0},
                                           ConnectionCase{"RS232 BAUDRATE = 5", kRs232, 1, 4},
                                           ConnectionCase{"RS232 BAUDRATE = -1", kRs232, 1, 4}));

// Geometry is restored only when "Panel max" is present and reads as not maximised. Without the
// key nothing is restored, and with 1 the window is maximised and the stored geometry ignored. A
// value such as 7 neither maximises nor blocks the geometry.
TEST_F(AppSettingsTest, WindowGeometryIsRestoredOnlyWithPanelMaxPresent) {
    const std::string geometry = "Panel pos. x = 10\r\nPanel pos. y = 20\r\n"
                                 "Panel width  = 300\r\nPanel height = 200\r\n";
    SettingsLoad load = LoadText("[APPLICATION]\r\nPanel max = 0\r\n" + geometry);
    EXPECT_FALSE(load.Maximise());
    EXPECT_TRUE(load.RestorePosition());
    EXPECT_TRUE(load.RestoreSize());
    EXPECT_EQ(load.settings.panelX, 10);
    EXPECT_EQ(load.settings.panelY, 20);
    EXPECT_EQ(load.settings.panelWidth, 300);
    EXPECT_EQ(load.settings.panelHeight, 200);

    load = LoadText("[APPLICATION]\r\n" + geometry);
    EXPECT_FALSE(load.Maximise() || load.RestorePosition() || load.RestoreSize());

    load = LoadText("[APPLICATION]\r\nPanel max = 1\r\n" + geometry);
    EXPECT_TRUE(load.Maximise());
    EXPECT_FALSE(load.RestorePosition() || load.RestoreSize());

    load = LoadText("[APPLICATION]\r\nPanel max = 7\r\n" + geometry);
    EXPECT_FALSE(load.Maximise());
    EXPECT_TRUE(load.RestorePosition());
}

TEST_F(AppSettingsTest, PositionAndSizeNeedBothOfTheirKeys) {
    // x without y loses the position, and a height that is not a number loses the size, even
    // though the width is readable.
    const SettingsLoad load = LoadText("[APPLICATION]\r\nPanel max = 0\r\nPanel pos. x = 10\r\n"
                                       "Panel width = 300\r\nPanel height = tall\r\n");
    EXPECT_FALSE(load.RestorePosition());
    EXPECT_FALSE(load.RestoreSize());
}

TEST_F(AppSettingsTest, TouchAndZoomAreOnOnlyForOne) {
    // Zoom 2 still counts as present (hasZoom) but reads as off, because only 1 turns touch or
    // zoom on. An empty section leaves both absent.
    SettingsLoad load =
        LoadText("[APPLICATION]\r\nPanel touchscreen = 1\r\nZoom button-state = 2\r\n");
    EXPECT_TRUE(load.hasTouchMode && load.settings.touchMode);
    EXPECT_TRUE(load.hasZoom);
    EXPECT_FALSE(load.settings.zoom);
    load = LoadText("[APPLICATION]\r\n");
    EXPECT_FALSE(load.hasTouchMode || load.hasZoom);
}

TEST_F(AppSettingsTest, OldFileWithoutTheExtraKeysLoads) {
    // Keys the file does not have take their start values: empty device and keyboard texts, the
    // default service code, full screen and publishing off, and the "korvo" topic.
    const SettingsLoad load = LoadText("[CONNECTION]\r\nCOMM TYPE = 0\r\nRS232 PORT = 4\r\n"
                                       "RS232 BAUDRATE = 1\r\nIP ADDRESS = 10.0.0.2\r\n"
                                       "PORT NUMBER = 4001\r\n\r\n[APPLICATION]\r\n"
                                       "Panel max = 1\r\n");
    ASSERT_TRUE(load.read());
    EXPECT_EQ(load.settings.comPort, 4);
    EXPECT_EQ(load.settings.ipAddress, "10.0.0.2");
    EXPECT_EQ(load.settings.tcpPort, "4001");
    EXPECT_EQ(load.settings.serialDevice, "");
    EXPECT_EQ(load.settings.serviceCode, kDefaultServiceCode);
    EXPECT_EQ(load.settings.keyboardProgram, "");
    EXPECT_FALSE(load.settings.touchFullScreen);
    EXPECT_FALSE(load.settings.publishEnabled);
    EXPECT_EQ(load.settings.publishTopic, "korvo");
}

struct FullScreenCase {
    const char* name;
    const char* line; // the APPLICATION section's line, empty for a file without the key
    bool on;
};

class TouchFullScreenKey : public AppSettingsTest,
                           public ::testing::WithParamInterface<FullScreenCase> {};

// Only 1 fills the screen; anything else, or no key at all, keeps the standard size, and the
// rest of the section reads as it did without the key.
TEST_P(TouchFullScreenKey, OnlyOneSwitchesItOn) {
    // The width line has one blank before "=" where saving writes two, and it still gives 800. So
    // key names are matched without regard to the blanks around them.
    const SettingsLoad load =
        LoadText(std::string("[APPLICATION]\r\nPanel touchscreen = 1\r\n") + GetParam().line +
                 "Panel max = 0\r\nPanel width = 800\r\nPanel height = 600\r\n");
    ASSERT_TRUE(load.read());
    EXPECT_TRUE(load.skipped.empty());
    EXPECT_EQ(load.settings.touchFullScreen, GetParam().on);
    EXPECT_TRUE(load.hasTouchMode && load.settings.touchMode);
    EXPECT_TRUE(load.RestoreSize());
    EXPECT_EQ(load.settings.panelWidth, 800);
}

// "Blanks" shows that blanks around the key name are ignored. 0, 2 and "yes" all read as off and
// are not counted as skipped lines.
INSTANTIATE_TEST_SUITE_P(
    Table, TouchFullScreenKey,
    ::testing::Values(FullScreenCase{"One", "Touch full screen = 1\r\n", true},
                      FullScreenCase{"Zero", "Touch full screen = 0\r\n", false},
                      FullScreenCase{"Two", "Touch full screen = 2\r\n", false},
                      FullScreenCase{"Word", "Touch full screen = yes\r\n", false},
                      FullScreenCase{"Blanks", "  Touch full screen   = 1\r\n", true},
                      FullScreenCase{"Missing", "", false}),
    [](const ::testing::TestParamInfo<FullScreenCase>& info) { return info.param.name; });

TEST_F(AppSettingsTest, TouchFullScreenRoundTripsAndIsWrittenAfterTheOtherWindowKeys) {
    // For both values, the line must come after "Panel height" and before the Publish section, and
    // the file must load back equal.
    for (const bool on : {true, false}) {
        AppSettings s = Sample();
        s.touchFullScreen = on;
        ASSERT_TRUE(SaveSettings(file, s));
        const std::string text = ReadAll(file);
        const std::string line = std::string("Touch full screen = ") + (on ? "1" : "0") + "\r\n";
        ASSERT_NE(text.find(line), std::string::npos) << text;
        EXPECT_LT(text.find("Panel height = "), text.find(line));
        EXPECT_LT(text.find(line), text.find("[Publish]"));
        EXPECT_EQ(LoadSettings(file).settings, s);
    }
}

TEST_F(AppSettingsTest, PublishKeysOutOfRangeAreIgnoredKeyByKey) {
    // ENABLED 2 and QOS 2 are each rejected and keep their start values (off and 0), while the
    // broker in the same section still applies and the topic keeps "korvo".
    const SettingsLoad load = LoadText("[Publish]\r\nENABLED = 2\r\nQOS = 2\r\n"
                                       "BROKER = 10.1.1.5:1883\r\n");
    ASSERT_TRUE(load.read());
    EXPECT_FALSE(load.settings.publishEnabled);
    EXPECT_EQ(load.settings.publishQos, 0);
    EXPECT_EQ(load.settings.publishBroker, "10.1.1.5:1883");
    EXPECT_EQ(load.settings.publishTopic, "korvo");
}

struct ModbusKeysCase {
    const char* name;
    std::string lines; // of the Publish section
    bool enabled;
    std::string address;
};

class ModbusKeys : public AppSettingsTest, public ::testing::WithParamInterface<ModbusKeysCase> {};

// The server stays off for anything but 1; the address is kept as typed, like the broker's,
// so the dialog shows it again for mending; the broker's keys are untouched by either.
TEST_P(ModbusKeys, ReadKeyByKeyBesideTheBrokerKeys) {
    const SettingsLoad load = LoadText("[Publish]\r\nENABLED = 1\r\nBROKER = b:1883\r\n" +
                                       GetParam().lines + "QOS = 1\r\n");
    ASSERT_TRUE(load.read());
    EXPECT_TRUE(load.skipped.empty());
    EXPECT_EQ(load.settings.modbusEnabled, GetParam().enabled);
    EXPECT_EQ(load.settings.modbusAddress, GetParam().address);
    EXPECT_TRUE(load.settings.publishEnabled);
    EXPECT_EQ(load.settings.publishBroker, "b:1883");
    EXPECT_EQ(load.settings.publishQos, 1);
}

// MODBUS accepts only 0 or 1. MODBUS ADDRESS is stored without any check, even ":99999" or an
// empty value, and without the key it keeps its start text.
INSTANTIATE_TEST_SUITE_P(
    Table, ModbusKeys,
    ::testing::Values(ModbusKeysCase{"Missing", "", false, "127.0.0.1:5020"},
                      ModbusKeysCase{"On", "MODBUS = 1\r\nMODBUS ADDRESS = 10.0.4.2:502\r\n", true,
                                     "10.0.4.2:502"},
                      ModbusKeysCase{"Off", "MODBUS = 0\r\nMODBUS ADDRESS = 5020\r\n", false,
                                     "5020"},
                      ModbusKeysCase{"Two", "MODBUS = 2\r\n", false, "127.0.0.1:5020"},
                      ModbusKeysCase{"Word", "MODBUS = yes\r\n", false, "127.0.0.1:5020"},
                      ModbusKeysCase{"Negative", "MODBUS = -1\r\n", false, "127.0.0.1:5020"},
                      ModbusKeysCase{"BadAddressKept", "MODBUS = 1\r\nMODBUS ADDRESS = :99999\r\n",
                                     true, ":99999"},
                      ModbusKeysCase{"EmptyAddress", "MODBUS ADDRESS =\r\n", false, ""}),
    [](const ::testing::TestParamInfo<ModbusKeysCase>& info) { return info.param.name; });

TEST_F(AppSettingsTest, ModbusKeysRoundTripAfterTheBrokerKeys) {
    for (const bool on : {true, false}) {
        AppSettings s = Sample();
        s.modbusEnabled = on;
        // Blanks inside the typed address must survive the round trip.
        s.modbusAddress = on ? "[::1]:1502" : " 5020 typed ";
        ASSERT_TRUE(SaveSettings(file, s));
        const std::string text = ReadAll(file);
        const std::string line = std::string("MODBUS = ") + (on ? "1" : "0") + "\r\n";
        ASSERT_NE(text.find(line), std::string::npos) << text;
        // MODBUS must come after QOS and before MODBUS ADDRESS.
        EXPECT_LT(text.find("QOS = "), text.find(line));
        EXPECT_LT(text.find(line), text.find("MODBUS ADDRESS = "));
        EXPECT_EQ(LoadSettings(file).settings, s);
    }
}

// A quoted program path with blanks must come back with its quotes, or it would be split
// at the blank when the keyboard is started.
TEST_F(AppSettingsTest, KeyboardProgramRoundTripsWithItsQuotes) {
    // Leading and trailing blanks and an empty value must also come back unchanged.
    for (const std::string program :
         {"\"/opt/on screen/kbd\"", "\"C:\\Program Files\\FreeVk.exe\" /s", " florence ", ""}) {
        AppSettings s = Sample();
        s.keyboardProgram = program;
        ASSERT_TRUE(SaveSettings(file, s));
        const SettingsLoad load = LoadSettings(file);
        ASSERT_TRUE(load.read());
        EXPECT_EQ(load.settings.keyboardProgram, program);
        EXPECT_EQ(load.settings, s);
    }
}

// Once a file is read, a missing address or port leaves that text empty, not at the start port.
TEST_F(AppSettingsTest, FileWithoutAddressAndPortLeavesBothTextsEmpty) {
    const SettingsLoad load = LoadText("[CONNECTION]\r\nCOMM TYPE = 1\r\n");
    ASSERT_TRUE(load.read());
    EXPECT_EQ(load.settings.ipAddress, "");
    EXPECT_EQ(load.settings.tcpPort, "");
}

TEST_F(AppSettingsTest, ServiceCodeMustBePositive) {
    // 0 and negative values fall back to 6284, and any positive value is kept.
    EXPECT_EQ(LoadText("[APPLICATION]\r\nSERVICE CODE = 0\r\n").settings.serviceCode, 6284);
    EXPECT_EQ(LoadText("[APPLICATION]\r\nSERVICE CODE = -5\r\n").settings.serviceCode, 6284);
    EXPECT_EQ(LoadText("[APPLICATION]\r\nSERVICE CODE = 77\r\n").settings.serviceCode, 77);
}

// Long texts are cut, not rejected. The 300-character device is cut as well, so the limit is at
// most 300.
TEST_F(AppSettingsTest, LongTextsAreCut) {
    const SettingsLoad load = LoadText("[CONNECTION]\r\nIP ADDRESS = " + std::string(5000, 'a') +
                                       "\r\nSERIAL DEVICE = " + std::string(300, 'd') + "\r\n");
    EXPECT_EQ(load.settings.ipAddress, std::string(kMaxSettingTextLength, 'a'));
    EXPECT_EQ(load.settings.serialDevice.size(), kMaxSettingTextLength);
}

TEST_F(AppSettingsTest, FailedSaveReturnsFalseAndKeepsTheOldFile) {
    WriteAll(file, "[CONNECTION]\r\nRS232 PORT = 7\r\n");
    bool saved = true;
    {
        // The 50-byte limit makes the save fail part-way, and it is lifted when the block ends,
        // before the file is read back.
        testing::FileSizeLimit limit(50);
        saved = SaveSettings(file, Sample());
    }
    EXPECT_FALSE(saved);
    // The old port 7 must still load, so a failed save leaves the earlier file readable as it was.
    EXPECT_EQ(LoadSettings(file).settings.comPort, 7);
}

} // namespace
} // namespace korvo::params
