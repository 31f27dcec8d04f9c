/*
 * Tests the INI form of the parameter frame. Saving writes fixed CRLF text with a set key order.
 * Loading applies keys of the PARA0, PARA1 and PARA2 sections onto a frame and returns a
 * ParameterFileLoad. That result tells whether the file was read, how many keys were applied,
 * which lines were skipped and which values were not taken as written. LoadParameterFile lays the
 * file's keys over the frame it is given. LoadParameterSetFile instead produces the frame the
 * pages would show after loading onto start values and sanitising.
 */
#include "params/parameter_file.h"
#include "params/sanitise_frame.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace korvo::params {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

// Text of one sensor block at start values, ending in a blank line. PARA1 and PARA2 both use it,
// since the two sensors share keys, key order and start values.
constexpr const char* kSensorBlockStartText = "Power = 500\r\n"
                                              "Video-Thd-Fix = 25\r\n"
                                              "Video-Thd-Auto = 75\r\n"
                                              "Teach-Value [pix] = 512\r\n"
                                              "Eval-Begin [pix] = 1\r\n"
                                              "Eval-End [pix] = 4096\r\n"
                                              "Operation-Mode = 0\r\n"
                                              "Video-Thd-Mode = 0\r\n"
                                              "Video-Smooth = 0\r\n"
                                              "Para9 = 0\r\n"
                                              "um-Teach-Value = 3200\r\n"
                                              "\r\n";

// The exact file expected for a frame at start values. It uses CRLF line ends and "key = value"
// with single spaces, puts a blank line after each section, and in PARA0 writes lower tolerance
// before upper tolerance, with the setpoint last.
const std::string kStartFrameText = std::string("[PARA0]\r\n"
                                                "Eval-Mode = 1\r\n"
                                                "Trigger-Mode = 0\r\n"
                                                "Analog-Out-Mode = 0\r\n"
                                                "Hardware-Mode = 0\r\n"
                                                "Measurement-Mode = 0\r\n"
                                                "Average = 2\r\n"
                                                "Polarity = 1\r\n"
                                                "Analog-Out-Zoom = 0\r\n"
                                                "RS-232-Mode = 0\r\n"
                                                "RS-232-Baudrate = 4\r\n"
                                                "um-Lower-Tolerance = 1000\r\n"
                                                "um-Upper-Tolerance = 1000\r\n"
                                                "um-Setpoint = 10000\r\n"
                                                "\r\n"
                                                "[PARA1]\r\n") +
                                    kSensorBlockStartText + "[PARA2]\r\n" + kSensorBlockStartText;

// Each test gets a fresh temporary directory, a file path inside it, and a frame at start values.
class ParameterFileTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Declared after dir because members are initialised in declaration order, and the path is
    // built from dir.
    std::filesystem::path file = dir / "KORVO-PARA-MS.ini";
    ParameterFrame frame = ParameterFrame::StartValues();
};

// The saved file must equal kStartFrameText byte for byte, including spacing and line ends.
TEST_F(ParameterFileTest, StartFrameIsWrittenByteForByte) {
    ASSERT_TRUE(SaveParameterFile(file, frame));
    EXPECT_EQ(ReadAll(file), kStartFrameText);
}

TEST_F(ParameterFileTest, LowerToleranceIsWrittenBeforeUpperFromTheirOwnFields) {
    // Two different values, 111 and 222, show that each tolerance key is written from its own
    // field and not from its neighbour.
    frame.Set(CommonField::UpperToleranceUm, 111);
    frame.Set(CommonField::LowerToleranceUm, 222);
    // ToText gives the file text without touching the disk.
    const std::string text = ParameterDocument(frame).ToText();
    const auto lower = text.find("um-Lower-Tolerance = 222\r\n");
    const auto upper = text.find("um-Upper-Tolerance = 111\r\n");
    ASSERT_NE(lower, std::string::npos);
    ASSERT_NE(upper, std::string::npos);
    EXPECT_LT(lower, upper);
}

// Round trip, first for the start frame and then for a frame filled with a byte pattern, which
// exercises reserved words and the high halves of 32-bit fields.
TEST_F(ParameterFileTest, SaveAndLoadGiveTheSameEightyBytes) {
    ParameterFrame loaded;
    ASSERT_TRUE(SaveParameterFile(file, frame));
    ASSERT_TRUE(LoadParameterFile(file, loaded).read());
    EXPECT_EQ(loaded, frame);

    // Every bit pattern survives, including reserved words and the upper half of 32 bits.
    ParameterFrame patterned;
    for (std::size_t i = 0; i < ParameterFrame::kSize; ++i) {
        // The subtraction wraps modulo 256 in the cast, so bytes 0, 1 and 2 become 0xF7, 0xEA and
        // 0xDD, and neighbouring bytes always differ.
        patterned.bytes()[i] = static_cast<std::uint8_t>(0xF7 - 13 * i);
    }
    ASSERT_TRUE(SaveParameterFile(file, patterned));
    const ParameterFileLoad result = LoadParameterFile(file, loaded);
    EXPECT_TRUE(result.read());
    // All 35 keys were read back, so every field was written in a form the reader accepts.
    EXPECT_EQ(result.keysApplied, 35U);
    EXPECT_EQ(loaded, patterned);
}

// Micrometre fields are written as signed 32-bit numbers, so 0xFFFFFFFF becomes -1 and 0x80000000
// becomes -2147483648. The 16-bit Para9 at 0xFFFF is written unsigned as 65535.
TEST_F(ParameterFileTest, LargeMicrometreValuesAreWrittenAsSigned32Bit) {
    frame.Set(CommonField::SetpointUm, 0xFFFFFFFFU);
    frame.Set(Sensor::Slave, SensorField::TeachValueUm, 0x80000000U);
    frame.Set(Sensor::Master, SensorField::Para9, 0xFFFF);
    const std::string text = ParameterDocument(frame).ToText();
    EXPECT_NE(text.find("um-Setpoint = -1\r\n"), std::string::npos);
    EXPECT_NE(text.find("um-Teach-Value = -2147483648\r\n"), std::string::npos);
    EXPECT_NE(text.find("Para9 = 65535\r\n"), std::string::npos);
}

TEST_F(ParameterFileTest, FileWithOnlyMasterPowerChangesOnlyThatField) {
    // A file with a single key changes only that field; every other field keeps its start value,
    // and keysApplied counts just that one key.
    WriteAll(file, "[PARA1]\r\nPower = 700\r\n");
    const ParameterFileLoad result = LoadParameterFile(file, frame);
    EXPECT_TRUE(result.read());
    EXPECT_EQ(result.keysApplied, 1U);
    ParameterFrame expected = ParameterFrame::StartValues();
    expected.Set(Sensor::Master, SensorField::Power, 700);
    EXPECT_EQ(frame, expected);
}

// Unlike LoadParameterFile, the set load drops the frame's earlier edits (SLAVE Power 123,
// setpoint 4567) and fills missing keys with start values. A file that is not read leaves the
// frame exactly as it was.
TEST_F(ParameterFileTest, SetFileFillsMissingKeysWithStartValuesAndKeepsFrameWhenNotRead) {
    ParameterFrame edited;
    edited.Set(Sensor::Slave, SensorField::Power, 123);
    edited.Set(CommonField::SetpointUm, 4567);
    WriteAll(file, "[PARA1]\r\nPower = 700\r\n");
    ASSERT_TRUE(LoadParameterSetFile(file, edited).read());
    ParameterFrame expected = ParameterFrame::StartValues();
    expected.Set(Sensor::Master, SensorField::Power, 700);
    EXPECT_EQ(edited, expected);

    const ParameterFrame before = edited;
    WriteAll(file, "not a parameter file\r\n");
    EXPECT_FALSE(LoadParameterSetFile(file, edited).read());
    EXPECT_EQ(edited, before);
}

struct LoadCase {
    // One parse case: the INI text and the value expected afterwards in the field that text
    // targets.
    const char* text;
    std::uint32_t expected; // the loaded field: um-Setpoint or SLAVE Power
};

class ParameterFileValue : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ParameterFileValue, IntegersAreStoredByTheirLowBitsOthersLeaveTheField) {
    ParameterFrame frame = ParameterFrame::StartValues();
    // ParseIni and ApplyParameterDocument are used directly, skipping the file layer, so only
    // value parsing is under test.
    const auto doc = ParseIni(GetParam().text);
    ASSERT_TRUE(doc.document);
    ApplyParameterDocument(*doc.document, frame);
    // Cases naming PARA0 are checked on um-Setpoint and all others on SLAVE Power. The PARA1 case
    // therefore shows that MASTER Power is changed while SLAVE stays at 500.
    const std::uint32_t got = std::string_view(GetParam().text).find("PARA0") != std::string::npos
                                  ? frame.Get(CommonField::SetpointUm)
                                  : frame.Get(Sensor::Slave, SensorField::Power);
    EXPECT_EQ(got, GetParam().expected) << GetParam().text;
}

// 32-bit fields accept -2147483648 up to 4294967295, storing negatives by their two's-complement
// bits. 4294967296, -2147483649, a fraction or an empty value leave the start value 10000. 16-bit
// Power keeps the low 16 bits, so 70000 becomes 4464 and -1 becomes 65535; "+12" is accepted, and
// a word leaves 500.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterFileValue,
    ::testing::Values(LoadCase{"[PARA0]\num-Setpoint = -1", 4294967295U},
                      LoadCase{"[PARA0]\num-Setpoint = 4294967295", 4294967295U},
                      LoadCase{"[PARA0]\num-Setpoint = -2147483648", 0x80000000U},
                      LoadCase{"[PARA0]\num-Setpoint = 4294967296", 10000},
                      LoadCase{"[PARA0]\num-Setpoint = -2147483649", 10000},
                      LoadCase{"[PARA0]\num-Setpoint = 12.5", 10000},
                      LoadCase{"[PARA0]\num-Setpoint = ", 10000},
                      LoadCase{"[PARA2]\nPower = 70000", 70000 & 0xFFFF},
                      LoadCase{"[PARA2]\nPower = -1", 65535}, LoadCase{"[PARA2]\nPower = +12", 12},
                      LoadCase{"[PARA2]\nPower = twelve", 500},
                      LoadCase{"[PARA1]\nPower = 12", 500}));

// Loading keeps the unlisted selector value 7 as it is. Only SanitiseFrame, run when the pages
// show the frame, replaces it with the start value 1.
TEST_F(ParameterFileTest, OutOfRangeValueLoadsAsIsAndIsSanitisedWhenShown) {
    WriteAll(file, "[PARA0]\r\nEval-Mode = 7\r\n");
    ASSERT_TRUE(LoadParameterFile(file, frame).read());
    EXPECT_EQ(frame.Get(CommonField::EvalMode), 7U);
    SanitiseFrame(frame);
    EXPECT_EQ(frame.Get(CommonField::EvalMode), 1U);
}

TEST_F(ParameterFileTest, ReaderAcceptsAnyOrderCommentsAndForeignSections) {
    // Comments, sections other than PARA0 to PARA2, unknown keys, any section order and
    // "key=value" without spaces are all accepted. The Eval-Mode under [OTHER] is ignored, and the
    // Teach-Value lands only in SLAVE, leaving MASTER at 512.
    WriteAll(file, "; edited by hand\n"
                   "[OTHER]\nEval-Mode = 4\n"
                   "[PARA2]\nTeach-Value [pix]=100\n"
                   "[PARA0]\nUnknown = 1\nEval-Mode = 3\n");
    ASSERT_TRUE(LoadParameterFile(file, frame).read());
    EXPECT_EQ(frame.Get(CommonField::EvalMode), 3U);
    EXPECT_EQ(frame.Get(Sensor::Slave, SensorField::TeachValuePix), 100U);
    EXPECT_EQ(frame.Get(Sensor::Master, SensorField::TeachValuePix), 512U);
}

TEST_F(ParameterFileTest, FileThatCannotBeReadIsNotReportedAsReadAndChangesNothing) {
    const ParameterFrame before = frame;
    // A missing file reports status Missing and is not read.
    ParameterFileLoad missing = LoadParameterFile(dir / "typed-name.ini", frame);
    EXPECT_FALSE(missing.read());
    EXPECT_EQ(missing.status, IniLoadStatus::Missing);

    // Keys before the fault must not be applied either: the file is not a parameter file.
    WriteAll(file, "[PARA0]\r\nEval-Mode = 3\r\n\x01\x02 binary junk\r\n");
    ParameterFileLoad junk = LoadParameterFile(file, frame);
    EXPECT_FALSE(junk.read());
    EXPECT_EQ(junk.status, IniLoadStatus::NotIni);
    EXPECT_FALSE(junk.detail.empty());

    // A directory path is not read either. The frame stays unchanged across all three failed
    // loads.
    EXPECT_FALSE(LoadParameterFile(dir.path(), frame).read());
    EXPECT_EQ(frame, before);
}

// One hand-edited file: the expected read flag, the applied and skipped counts, and two sample
// fields afterwards.
struct HandEditedCase {
    const char* name;
    std::string text;
    bool read;
    std::size_t keysApplied;
    std::size_t linesSkipped;
    std::uint32_t evalMode;    // PARA0 Eval-Mode afterwards (start value 1)
    std::uint32_t masterPower; // PARA1 Power afterwards (start value 500)
};

using namespace std::string_literals;

class ParameterFileHandEdited : public ::testing::TestWithParam<HandEditedCase> {};

// In this table, the files refused are exactly those where no key of the set applies. When a file
// is refused, the detail text says why and the frame is still at its start values.
TEST_P(ParameterFileHandEdited, ReadsWhatIsReadableAndRefusesOnlyFilesWithoutTheSet) {
    const HandEditedCase& c = GetParam();
    TempDir dir;
    const auto file = dir / "hand.ini";
    WriteAll(file, c.text);
    ParameterFrame frame = ParameterFrame::StartValues();
    const ParameterFileLoad load = LoadParameterFile(file, frame);
    EXPECT_EQ(load.read(), c.read) << load.detail;
    EXPECT_EQ(load.keysApplied, c.keysApplied);
    EXPECT_EQ(load.skipped.size(), c.linesSkipped);
    EXPECT_EQ(frame.Get(CommonField::EvalMode), c.evalMode);
    EXPECT_EQ(frame.Get(Sensor::Master, SensorField::Power), c.masterPower);
    if (!c.read) {
        EXPECT_FALSE(load.detail.empty());
        EXPECT_EQ(frame, ParameterFrame::StartValues());
    }
}

// Stray lines such as "my notes", "Eval-Mode 3", "#!%&", "}}}" and "= 5" are skipped and counted,
// as is an item before any section. A UTF-8 byte order mark is accepted, and unknown sections and
// keys are neither applied nor skipped. The s literals keep the embedded NUL bytes that a plain C
// string would cut off.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterFileHandEdited,
    ::testing::Values(
        HandEditedCase{"StrayLine",
                       "[PARA0]\r\nEval-Mode = 3\r\nmy notes\r\n[PARA1]\r\nPower = 700\r\n", true,
                       2, 1, 3, 700},
        HandEditedCase{"KeyWithoutValueSeparator",
                       "[PARA0]\r\nEval-Mode 3\r\n[PARA1]\r\nPower = 700\r\n", true, 1, 1, 1, 700},
        HandEditedCase{"ItemBeforeAnySection", "Eval-Mode = 4\r\n[PARA1]\r\nPower = 700\r\n", true,
                       1, 1, 1, 700},
        HandEditedCase{"JunkLines", "#!%&\r\n[PARA0]\r\nEval-Mode = 2\r\n}}}\r\n= 5\r\n", true, 1,
                       3, 2, 500},
        HandEditedCase{"ByteOrderMark", "\xEF\xBB\xBF[PARA0]\r\nEval-Mode = 3\r\n", true, 1, 0, 3,
                       500},
        HandEditedCase{"UnknownSectionAndKey",
                       "[EXTRA]\r\nPower = 9\r\n[PARA1]\r\nColour = red\r\nPower = 700\r\n", true,
                       1, 0, 1, 700},
        // PARA1 and PARA2 share their keys: items under a broken section line must not
        // land in the section before it.
        HandEditedCase{"BrokenSectionLine", "[PARA1]\r\nPower = 700\r\n[PARA2\r\nPower = 9\r\n",
                       true, 1, 2, 1, 700},
        HandEditedCase{"NoKeyOfTheSet", "[EXTRA]\r\nEval-Mode = 3\r\n[PARA0]\r\nColour = 1\r\n",
                       false, 0, 0, 1, 500},
        HandEditedCase{"KeysWithoutIntegers", "[PARA0]\r\nEval-Mode = three\r\n", false, 0, 0, 1,
                       500},
        HandEditedCase{"EmptyFile", "", false, 0, 0, 1, 500},
        HandEditedCase{"PlainProse", "These are my sensor settings.\nEval-Mode is three.\n", false,
                       0, 0, 1, 500},
        HandEditedCase{"NulByte", "[PARA0]\r\nEval-Mode = 3\r\n\0\r\n"s, false, 0, 0, 1, 500},
        HandEditedCase{"Binary",
                       "\x7F"
                       "ELF\x02\x01\x01\0\0\0[PARA0]\nEval-Mode = 3\n"s,
                       false, 0, 0, 1, 500},
        HandEditedCase{"Utf16Text",
                       "[\0P\0A\0R\0A\0"
                       "0\0]\0\r\0\n\0"s,
                       false, 0, 0, 1, 500}),
    [](const ::testing::TestParamInfo<HandEditedCase>& info) { return info.param.name; });

using Kind = ParameterValueFault::Kind;

// One faulty file: extra text appended after the MASTER Power line, the value faults expected in
// order, and the number of skipped lines.
struct ValueFaultCase {
    const char* name;
    std::string text; // besides MASTER Power = 700, which always reads
    std::vector<ParameterValueFault> values;
    std::size_t linesSkipped;
};

class ParameterSetFileFault : public ::testing::TestWithParam<ValueFaultCase> {};

// The set as sent: what the file does not give as written is listed with what stands in its
// place, and that is exactly what the frame holds.
TEST_P(ParameterSetFileFault, EveryValueNotHeldAsWrittenIsListedWithWhatIsHeld) {
    const ValueFaultCase& c = GetParam();
    TempDir dir;
    const auto file = dir / "odd.ini";
    WriteAll(file, "[PARA1]\r\nPower = 700\r\n" + c.text);
    // Left default-constructed on purpose: the set load must supply start values for every field
    // the file leaves out.
    ParameterFrame set;
    const ParameterFileLoad load = LoadParameterSetFile(file, set);
    ASSERT_TRUE(load.read()) << load.detail;
    EXPECT_EQ(load.values, c.values);
    EXPECT_EQ(load.skipped.size(), c.linesSkipped);
    // whole() holds just when there are no value faults and no skipped lines.
    EXPECT_EQ(load.whole(), c.values.empty() && c.linesSkipped == 0);

    // The frame written back holds every listed value as the fault says it is read.
    const IniDocument written = ParameterDocument(set);
    // Each fault's readAs must equal what the written document gives for that key, with the key
    // split at its first '/' into section and item.
    for (const ParameterValueFault& fault : load.values) {
        const auto slash = fault.key.find('/');
        EXPECT_EQ(written.GetInt(fault.key.substr(0, slash), fault.key.substr(slash + 1)),
                  fault.readAs)
            << fault.key;
    }
    // And it is the frame the pages would show and send after loading the file.
    ParameterFrame shown = ParameterFrame::StartValues();
    ASSERT_TRUE(LoadParameterFile(file, shown).read());
    SanitiseFrame(shown);
    EXPECT_EQ(set, shown);
    EXPECT_EQ(set.Get(Sensor::Master, SensorField::Power), 700U);
}

// NotANumber covers non-UTF-8 bytes, a fraction and an empty value. OutOfRange covers values
// beyond 64 bits, beyond 32 bits, above 65535, negative in 16 bits, and above a page limit.
// Page-limited fields become 500, 1 and 4096, while Video-Smooth, which has no limit, keeps the
// low bits 4464, and RS-232-Mode -5 keeps 65531. The closing cases read as written and give no
// fault.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterSetFileFault,
    ::testing::Values(
        ValueFaultCase{"NonUtf8Value",
                       "[PARA0]\r\nAverage = 7\xE9"
                       "00\r\n",
                       {{"PARA0/Average",
                         "7\xE9"
                         "00",
                         Kind::NotANumber, 2}},
                       0},
        ValueFaultCase{"NotANumberIn32Bits",
                       "[PARA0]\r\num-Setpoint = 12.5\r\n",
                       {{"PARA0/um-Setpoint", "12.5", Kind::NotANumber, 10000}},
                       0},
        ValueFaultCase{
            "EmptyValue", "[PARA2]\r\nPara9 =\r\n", {{"PARA2/Para9", "", Kind::NotANumber, 0}}, 0},
        ValueFaultCase{"BeyondSixtyFourBits",
                       "[PARA0]\r\num-Setpoint = -99999999999999999999\r\n",
                       {{"PARA0/um-Setpoint", "-99999999999999999999", Kind::OutOfRange, 10000}},
                       0},
        ValueFaultCase{"BeyondThirtyTwoBits",
                       "[PARA2]\r\nPower = 99999999999\r\n",
                       {{"PARA2/Power", "99999999999", Kind::OutOfRange, 500}},
                       0},
        ValueFaultCase{"Above65535WithAPageLimit",
                       "[PARA2]\r\nPower = 70000\r\n",
                       {{"PARA2/Power", "70000", Kind::OutOfRange, 500}},
                       0},
        ValueFaultCase{"Above65535WithoutAPageLimit",
                       "[PARA2]\r\nVideo-Smooth = 70000\r\n",
                       {{"PARA2/Video-Smooth", "70000", Kind::OutOfRange, 70000 & 0xFFFF}},
                       0},
        ValueFaultCase{"NegativeSixteenBits",
                       "[PARA0]\r\nRS-232-Mode = -5\r\n",
                       {{"PARA0/RS-232-Mode", "-5", Kind::OutOfRange, 65531}},
                       0},
        ValueFaultCase{"AboveThePageLimit",
                       "[PARA0]\r\nEval-Mode = 6\r\n[PARA2]\r\nEval-End [pix] = 4097\r\n",
                       {{"PARA0/Eval-Mode", "6", Kind::OutOfRange, 1},
                        {"PARA2/Eval-End [pix]", "4097", Kind::OutOfRange, 4096}},
                       0},
        ValueFaultCase{"JunkLine", "[PARA2]\r\nno item here\r\n", {}, 1},
        // Limits and forms that read as written.
        ValueFaultCase{
            "AtThePageLimit", "[PARA2]\r\nPower = 1000\r\nVideo-Smooth = 65535\r\n", {}, 0},
        ValueFaultCase{"SignedThirtyTwoBits",
                       "[PARA0]\r\num-Setpoint = -5\r\num-Upper-Tolerance = 4294967295\r\n",
                       {},
                       0},
        ValueFaultCase{"SignAndLeadingZeros", "[PARA2]\r\nPower = +0700\r\n", {}, 0},
        ValueFaultCase{"UnknownKeyIsNoValueOfTheSet", "[PARA2]\r\nColour = \xE9\r\n", {}, 0}),
    [](const ::testing::TestParamInfo<ValueFaultCase>& info) { return info.param.name; });

TEST_F(ParameterFileTest, PagesLoadListsTheStoredBitsAndLeavesReplacingToShowing) {
    // The pages' load lists faults too, but readAs is the bits stored: Power 70000 is held as 4464
    // and "x" leaves 0. Replacing out-of-range values is left to sanitising when the frame is
    // shown.
    WriteAll(file, "[PARA2]\r\nPower = 70000\r\nVideo-Smooth = x\r\n");
    const ParameterFileLoad load = LoadParameterFile(file, frame);
    ASSERT_TRUE(load.read());
    EXPECT_EQ(load.values,
              (std::vector<ParameterValueFault>{{"PARA2/Power", "70000", Kind::OutOfRange, 4464},
                                                {"PARA2/Video-Smooth", "x", Kind::NotANumber, 0}}));
    EXPECT_EQ(frame.Get(Sensor::Slave, SensorField::Power), 4464U);
}

struct DescribeCase {
    // A fault together with the exact sentence DescribeValueFault must produce for it.
    ParameterValueFault fault;
    std::string text;
};

class ParameterValueFaultText : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(ParameterValueFaultText, NamesKeyValueAndWhatIsRead) {
    EXPECT_EQ(DescribeValueFault(GetParam().fault), GetParam().text);
}

// Bytes that are not printable ASCII appear as \xHH escapes, so control sequences are never
// written raw. A 30-digit value is cut to 24 characters followed by "...". readAs is printed
// signed, so -1 shows as -1.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterValueFaultText,
    ::testing::Values(DescribeCase{{"PARA1/Power", "70000", Kind::OutOfRange, 500},
                                   "PARA1/Power: \"70000\" is out of range, read as 500"},
                      DescribeCase{{"PARA0/Average",
                                    "7\xE9"
                                    "00",
                                    Kind::NotANumber, 2},
                                   "PARA0/Average: \"7\\xE900\" is not a whole number, read as 2"},
                      DescribeCase{
                          {"PARA0/um-Setpoint", "\x1B[2J", Kind::NotANumber, -1},
                          "PARA0/um-Setpoint: \"\\x1B[2J\" is not a whole number, read as -1"},
                      DescribeCase{{"PARA2/Para9", std::string(30, '9'), Kind::OutOfRange, 0},
                                   "PARA2/Para9: \"" + std::string(24, '9') +
                                       "...\" is out of range, read as 0"}));

TEST_F(ParameterFileTest, FaultTextsNameSkippedLinesFirstThenValues) {
    WriteAll(file, "[PARA2]\r\nPower = x\r\nPara9 = 1\r\n= 3\r\n");
    const ParameterFileLoad load = LoadParameterSetFile(file, frame);
    ASSERT_TRUE(load.read());
    EXPECT_EQ(DescribeFileFaults(load),
              (std::vector<std::string>{"line 4: item without a key",
                                        "PARA2/Power: \"x\" is not a whole number, read as 500"}));
}

// A failed save must return false and leave the old file's content in place. Saving into a
// directory that does not exist fails as well.
TEST_F(ParameterFileTest, FailedSaveReturnsFalseAndKeepsTheOldFile) {
    WriteAll(file, "old\r\n");
    bool saved = true;
    {
        // The limit object lives only inside this block, so the read and save after it run without
        // it.
        testing::FileSizeLimit limit(100);
        saved = SaveParameterFile(file, frame);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(file), "old\r\n");
    EXPECT_FALSE(SaveParameterFile(dir / "missing-dir" / "p.ini", frame));
}

} // namespace
} // namespace korvo::params
