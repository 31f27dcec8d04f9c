/*
 * Tests how raw bytes from devices and files are turned into printable text. By default
 * EscapeControlBytes writes C0 controls, DEL and C1 controls as \xHH, whether a C1 control comes
 * alone or UTF-8 encoded, and lets other bytes through. StrayBytes::Escape also escapes any byte
 * that is not part of a valid UTF-8 character. QuotedFileWord uses that stricter mode, quotes the
 * word and cuts it at a byte limit. The last tests check the same escaping in firmware text and in
 * calibration-file error reasons.
 */
#include "base/escaped_text.h"
#include "calib/calibration_file.h"
#include "device/device_check.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace korvo::base {
namespace {

using namespace std::string_literals;

// name becomes the test-name suffix through the lambda given to each instantiation; bytes is the
// input and shown is the expected output.
struct EscapeCase {
    const char* name;
    std::string bytes;
    std::string shown;
};

class EscapeControl : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeControl, ControlBytesBecomeEscapesAndTheRestStays) {
    EXPECT_EQ(EscapeControlBytes(GetParam().bytes), GetParam().shown);
}

// Only bytes 0x00–0x1F, 0x7F and 0x80–0x9F are escaped here. A backslash is not doubled, so
// "a\x41" in the input cannot be told apart from an escape. A lone 0xB5 stays as it is. In
// "a\xE2\x82" the lead byte 0xE2 stays, but 0x82 falls in the C1 range and becomes \x82.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeControl,
    ::testing::Values(EscapeCase{"Printable", "KORVO-DX-8-HUB7-3Q.V4.05 2014-10-17 MS",
                                 "KORVO-DX-8-HUB7-3Q.V4.05 2014-10-17 MS"},
                      EscapeCase{"Empty", "", ""}, EscapeCase{"BackslashStays", "a\\x41", "a\\x41"},
                      EscapeCase{"TerminalEscape", "\x1B[2J\x1B]0;owned\x07",
                                 "\\x1B[2J\\x1B]0;owned\\x07"},
                      EscapeCase{"LineBreaksAndTab", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
                      EscapeCase{"NulAndDel", "a\0b\x7F"s, "a\\x00b\\x7F"},
                      EscapeCase{"MicroSignOfWindows1252", "res = 1.0\xB5m", "res = 1.0\xB5m"},
                      EscapeCase{"MicroSignInUtf8", "res = 1.0\xC2\xB5m", "res = 1.0\xC2\xB5m"},
                      EscapeCase{"Utf8Letters", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80",
                                 "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
                      EscapeCase{"C1ControlInUtf8",
                                 "a\xC2\x9B"
                                 "2Jb",
                                 "a\\xC2\\x9B2Jb"},
                      EscapeCase{"SingleC1Byte",
                                 "a\x9B"
                                 "2J\x85",
                                 "a\\x9B2J\\x85"},
                      EscapeCase{"CutUtf8Character", "a\xE2\x82", "a\xE2\\x82"},
                      EscapeCase{"OverlongNul", "\xC0\x80", "\xC0\\x80"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

class EscapeStray : public ::testing::TestWithParam<EscapeCase> {};

// For words of a file that are ASCII by their format: what is no UTF-8 character is escaped
// too, so that a terminal shows every byte; UTF-8 characters stay.
TEST_P(EscapeStray, BytesOfNoUtf8CharacterBecomeEscapes) {
    EXPECT_EQ(EscapeControlBytes(GetParam().bytes, StrayBytes::Escape), GetParam().shown);
}

// With Escape, a cut sequence loses both bytes, and so does the overlong C0 80 pair. Latin-1 0xE9
// becomes \xE9 in "7\xE900", while valid multi-byte UTF-8 is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeStray,
    ::testing::Values(EscapeCase{"Printable", "[XFLASH] 12", "[XFLASH] 12"},
                      EscapeCase{"Latin1Letter",
                                 "7\xE9"
                                 "00",
                                 "7\\xE900"},
                      EscapeCase{"MicroSignOfWindows1252", "1.0\xB5m", "1.0\\xB5m"},
                      EscapeCase{"Utf16ByteOrderMark", "\xFF\xFE[", "\\xFF\\xFE["},
                      EscapeCase{"CutUtf8Character", "a\xE2\x82", "a\\xE2\\x82"},
                      EscapeCase{"OverlongNul", "\xC0\x80", "\\xC0\\x80"},
                      EscapeCase{"ControlsAsEver", "a\x1B\x9B\xC2\x9B", "a\\x1B\\x9B\\xC2\\x9B"},
                      EscapeCase{"Utf8Letters", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC",
                                 "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

// The cut counts bytes of the file, before escaping, and shows that it cut.
TEST(QuotedFileWord, QuotesEscapesAndCutsAtTheLimit) {
    // 0xE9 and 0x1B are both escaped, which shows the stray-escape mode is in use.
    EXPECT_EQ(QuotedFileWord("12a"), "\"12a\"");
    EXPECT_EQ(QuotedFileWord(""), "\"\"");
    EXPECT_EQ(QuotedFileWord("7\xE9\x1B"), "\"7\\xE9\\x1B\"");
    // A word exactly at the limit gets no "...". In "\x01\x02\x03" with a limit of 2, two source
    // bytes are kept even though each expands to four characters, so the limit counts input bytes.
    EXPECT_EQ(QuotedFileWord("abcd", 4), "\"abcd\"");
    EXPECT_EQ(QuotedFileWord("abcde", 4), "\"abcd...\"");
    EXPECT_EQ(QuotedFileWord("\x01\x02\x03", 2), "\"\\x01\\x02...\"");
}

TEST(EscapeControl, FirmwareTextKeepsPrintableBytesAndEscapesTheRest) {
    EXPECT_EQ(device::BuildFirmwareText("KORVO\x1B[31m.V4.05 \x1B]2;pwned\x07"),
              "KORVO\\x1B[31m.V4   \\x1B]2;pwned\\x07");
    // Escapes do not make the text longer than a status text holds.
    EXPECT_EQ(device::BuildFirmwareText("A.B c " + std::string(70, '\x01')).size(), 71U);
}

TEST(EscapeControl, CalibrationFileWordsAreQuotedEscaped) {
    testing::TempDir dir;
    // The file starts with the escape sequence and then ends the line. The read returns 0, and its
    // reason quotes the first word escaped, with no raw 0x1B byte left in it.
    testing::WriteAll(dir / "cal.dat", "\x1B[2J\r\n");
    calib::CalibrationRecord record = calib::CalibrationRecord::StartValues();
    calib::LinearisationTable table{};
    std::string reason;
    EXPECT_EQ(calib::ReadCalibrationFile(dir / "cal.dat", record, table, &reason), 0);
    EXPECT_NE(reason.find("\"\\x1B[2J\""), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\x1B'), std::string::npos) << reason;
}

} // namespace
} // namespace korvo::base
