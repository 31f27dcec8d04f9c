/*
 * Tests ParseCalibrationFile and ReadCalibrationFile, which fill a CalibrationRecord and a
 * LinearisationTable from a text file and return 1 on success, or 0 with a reason. The file has an
 * optional [HEADER] section of five tab-separated label and value lines, then an [XFLASH] marker
 * and whitespace-separated 16-bit table values. The fixture fills the table with 0xAAAA before
 * each test, so ExpectTableUnchanged can tell that a failed parse wrote no entry, while the record
 * starts from StartValues. The cases show that header values land in the record as each line is
 * read, whereas the table is written only once every value has been accepted.
 */
#include "calib/calibration_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace korvo::calib {
namespace {

using namespace std::string_literals;

// Builds count table values, entry k being (first + k) * 31 mod 65536, each followed by the
// separator, the last one included. With first left at 0 it gives exactly what ExpectTableHolds
// expects; for example, entry 3 is 93.
std::string Values(std::size_t count, std::size_t first = 0, const char* separator = "\r\n") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += std::to_string((first + i) * 31 % 65536) + separator;
    }
    return text;
}

// The five header lines come in a fixed order. Other tests pass with the labels A, B, R, C and L,
// so values are taken by position rather than by label. The marker argument lets tests replace the
// opening marker.
std::string Header(const std::string& tableLength, const std::string& marker = "[HEADER]") {
    return marker +
           "\r\n"
           "CALIB-A\t1200\r\n"
           "CALIB-B\t7\r\n"
           "RANGE\t-6400\r\n"
           "CALIB-C\t3\r\n"
           "TABLE-LENGTH\t" +
           tableLength + "\r\n";
}

class CalibrationFileTest : public ::testing::Test {
  protected:
    CalibrationFileTest() { table.fill(0xAAAA); }

    int Parse(std::string_view text) { return ParseCalibrationFile(text, record, table, &reason); }

    void ExpectTableUnchanged() {
        for (std::size_t i = 0; i < kTableEntries; ++i) {
            ASSERT_EQ(table[i], 0xAAAA) << "entry " << i;
        }
    }

    // Entries from count upward must be zero, since a short table also clears the rest of the
    // table.
    void ExpectTableHolds(std::size_t count) {
        for (std::size_t i = 0; i < kTableEntries; ++i) {
            ASSERT_EQ(table[i], i < count ? i * 31 % 65536 : 0) << "entry " << i;
        }
    }

    CalibrationRecord record = CalibrationRecord::StartValues();
    LinearisationTable table{};
    std::string reason;
};

// A TABLE-LENGTH of 1024 reads 1024 values and zeroes entries 1024 to 2047. The slope and offset
// keep their start values because the header holds no line for them.
TEST_F(CalibrationFileTest, ShortTableFileFillsRecordAndTableAndClearsTheUpperHalf) {
    ASSERT_EQ(Parse(Header("1024") + "[XFLASH]\r\n" + Values(1024)), 1) << reason;
    EXPECT_EQ(record.CalibValueA(), 1200);
    EXPECT_EQ(record.CalibValueB(), 7);
    EXPECT_EQ(record.RangeUm(), -6400);
    EXPECT_EQ(record.CalibValueC(), 3);
    EXPECT_EQ(record.TableLength(), 1024);
    EXPECT_EQ(record.SlopeQ14(), 25600U) << "the slope is not in the file";
    EXPECT_EQ(record.OffsetUm(), 0);
    ExpectTableHolds(1024);
}

// LF line ends and blanks between values work as well as CRLF.
TEST_F(CalibrationFileTest, FullTableFileFillsAllEntries) {
    ASSERT_EQ(Parse(Header("2048") + "[XFLASH]\n" + Values(2048, 0, " ")), 1) << reason;
    ExpectTableHolds(2048);
}

// Every length except 1024, including 0, 1023 and 4096, demands all 2048 values. With only 1024
// given the parse fails and names the shortfall, and the table keeps its 0xAAAA fill. The header
// values already stored stay in the record.
TEST_F(CalibrationFileTest, LengthOtherThan1024WantsAFullTable) {
    for (const char* length : {"2048", "0", "4096", "1023"}) {
        SCOPED_TRACE(length);
        record = CalibrationRecord::StartValues();
        EXPECT_EQ(Parse(Header(length) + "[XFLASH]\r\n" + Values(1024)), 0);
        EXPECT_NE(reason.find("1024 of 2048"), std::string::npos) << reason;
        ExpectTableUnchanged();
        EXPECT_EQ(record.CalibValueA(), 1200) << "header values read before the fault stay";
        EXPECT_EQ(record.RangeUm(), -6400);
    }
}

// With a length of 1024, reading stops after the 1024th value, so the extra values and the junk
// after them are never parsed.
TEST_F(CalibrationFileTest, ValuesAfterTheCountAreNotRead) {
    ASSERT_EQ(
        Parse(Header("1024") + "[XFLASH]\r\n" + Values(2048) + "junk " + std::string(100, 'x')), 1)
        << reason;
    ExpectTableHolds(1024);
}

// A file may begin at [XFLASH]. The record is then left as it was and exactly 1024 values are
// needed, as the second parse with 1023 shows.
TEST_F(CalibrationFileTest, TableOnlyFormKeepsTheRecord) {
    ASSERT_EQ(Parse("[XFLASH]\n" + Values(1024, 0, "\t")), 1) << reason;
    EXPECT_EQ(record, CalibrationRecord::StartValues());
    ExpectTableHolds(1024);
    EXPECT_EQ(Parse("[XFLASH]\n" + Values(1023)), 0);
}

// Only the first eight characters of a marker line count, so "[HEADER]-v2" and "[XFLASH]PAGE"
// pass. A shorter marker, another letter case or an unknown marker fails, and a failed opening
// marker leaves the record untouched.
TEST_F(CalibrationFileTest, MarkersMatchOnTheirFirstEightCharacters) {
    EXPECT_EQ(Parse(Header("1024", "[HEADER]-v2") + "[XFLASH]PAGE\r\n" + Values(1024)), 1)
        << reason;
    for (const std::string bad : {"[HEADER", "[header]", "HEADER]"}) {
        SCOPED_TRACE(bad);
        record = CalibrationRecord::StartValues();
        EXPECT_EQ(Parse(Header("1024", bad) + "[XFLASH]\r\n" + Values(1024)), 0);
        EXPECT_EQ(record, CalibrationRecord::StartValues());
    }
    EXPECT_EQ(Parse(Header("1024") + "[XFLASH\r\n" + Values(1024)), 0);
    EXPECT_EQ(Parse(Header("1024") + "[TABLE]\r\n" + Values(1024)), 0);
}

// The blank in "RANGE UM" breaks the third header line. CALIB-A and CALIB-B are already stored,
// range stays at its start value 6400 and table length at 2048, and the table is not touched.
TEST_F(CalibrationFileTest, LabelWithABlankBreaksTheFileAndKeepsEarlierValues) {
    const std::string text = "[HEADER]\r\nCALIB-A\t1200\r\nCALIB-B\t7\r\nRANGE UM\t6400\r\n"
                             "CALIB-C\t3\r\nTABLE-LENGTH\t1024\r\n[XFLASH]\r\n" +
                             Values(1024);
    EXPECT_EQ(Parse(text), 0);
    EXPECT_NE(reason.find("header line 3"), std::string::npos) << reason;
    EXPECT_EQ(record.CalibValueA(), 1200);
    EXPECT_EQ(record.CalibValueB(), 7);
    EXPECT_EQ(record.RangeUm(), 6400) << "start value, the broken line stored nothing";
    EXPECT_EQ(record.TableLength(), 2048);
    ExpectTableUnchanged();

    // A numeric second word does not rescue it either.
    EXPECT_EQ(Parse("[HEADER]\nA 1\t5\nB\t1\nR\t1\nC\t1\nL\t1024\n[XFLASH]\n" + Values(1024)), 0);
}

// Rejected in turn: four header lines, six header lines, a value that is not a number, a line with
// no value, a value one above the largest 32-bit int, and text on the marker line itself.
TEST_F(CalibrationFileTest, BrokenHeaderLinesAreRejected) {
    for (const std::string header : {
             "[HEADER]\nA\t1\nB\t1\nR\t1\nC\t1\n[XFLASH]\n",                // four lines
             "[HEADER]\nA\t1\nB\t1\nR\t1\nC\t1\nL\t1024\nX\t1\n[XFLASH]\n", // six lines
             "[HEADER]\nA\t1\nB\tseven\nR\t1\nC\t1\nL\t1024\n[XFLASH]\n",
             "[HEADER]\nA\t1\nB\nR\t1\nC\t1\nL\t1024\n[XFLASH]\n",
             "[HEADER]\nA\t2147483648\nB\t1\nR\t1\nC\t1\nL\t1024\n[XFLASH]\n",
             "[HEADER] A\t1\nB\t1\nR\t1\nC\t1\nL\t1024\n[XFLASH]\n",
         }) {
        SCOPED_TRACE(header);
        EXPECT_EQ(Parse(header + Values(1024)), 0);
        EXPECT_FALSE(reason.empty());
        ExpectTableUnchanged();
    }
}

// Only the low 16 bits of value A are replaced. The preset high half 0x1234 stays and 70000
// contributes 70000 & 0xFFFF = 0x1170, giving 0x12341170. B given as -1 and C given as 65535 both
// read back as 0xFFFF.
TEST_F(CalibrationFileTest, ValueATakesOnlyItsLowSixteenBits) {
    record.SetCalibValueA(0x12340000);
    ASSERT_EQ(
        Parse("[HEADER]\nA\t70000\nB\t-1\nR\t1\nC\t65535\nL\t1024\n[XFLASH]\n" + Values(1024)), 1)
        << reason;
    EXPECT_EQ(static_cast<std::uint32_t>(record.CalibValueA()), 0x12340000U | (70000 & 0xFFFF));
    EXPECT_EQ(record.CalibValueB(), 0xFFFF);
    EXPECT_EQ(record.CalibValueC(), 0xFFFF);
}

// Each bad word replaces the second value, 31. Out-of-range, signed, hex, fractional, empty and
// lone-minus words all fail without writing the table. The edge case shows that 65535 and +0 are
// accepted; these two values plus the 1022 from Values make up the 1024 needed.
TEST_F(CalibrationFileTest, TableValuesMustBeSixteenBitIntegers) {
    for (const char* bad : {"65536", "-1", "12a", "0x10", "1.5", "", "-"}) {
        SCOPED_TRACE(bad);
        std::string values = Values(1024);
        values.replace(values.find("31\r\n"), 2, bad);
        EXPECT_EQ(Parse("[XFLASH]\r\n" + values), 0);
        ExpectTableUnchanged();
    }
    std::string edge = "[XFLASH]\n65535 +0 " + Values(1022);
    EXPECT_EQ(Parse(edge), 1) << reason;
    EXPECT_EQ(table[0], 65535);
    EXPECT_EQ(table[1], 0);
}

// 47 characters is the longest word accepted, and 48 fails with a reason naming the limit. The
// same limit rejects a 61-character table value and a 108-character marker line.
TEST_F(CalibrationFileTest, WordLongerThan47CharactersRejectsTheFile) {
    const std::string label47(47, 'L');
    EXPECT_EQ(
        Parse("[HEADER]\n" + label47 + "\t1\nB\t1\nR\t1\nC\t1\nL\t1024\n[XFLASH]\n" + Values(1024)),
        1)
        << reason;
    const std::string label48(48, 'L');
    EXPECT_EQ(
        Parse("[HEADER]\n" + label48 + "\t1\nB\t1\nR\t1\nC\t1\nL\t1024\n[XFLASH]\n" + Values(1024)),
        0);
    EXPECT_NE(reason.find("longer than 47"), std::string::npos) << reason;
    EXPECT_EQ(Parse("[XFLASH]\n" + std::string(60, '0') + "1\n" + Values(1023)), 0);
    EXPECT_EQ(Parse("[XFLASH]" + std::string(100, 'X') + "\n" + Values(1024)), 0);
}

// Each of these fails with a reason and changes neither table nor record: empty text, only
// whitespace, NUL bytes, a NUL inside a value, 200000 letters, 300000 newlines and two non-ASCII
// bytes before the marker. The explicit lengths keep the NULs inside the strings.
TEST_F(CalibrationFileTest, HostileTextIsRejectedCleanly) {
    for (const std::string& text :
         {std::string(), std::string(" \r\n\t "), std::string("\0\0\0", 3),
          std::string("[XFLASH]\n1\0 2", 13), std::string(200000, 'A'), std::string(300000, '\n'),
          std::string("\xFF\xFE[HEADER]")}) {
        EXPECT_EQ(Parse(text), 0);
        EXPECT_FALSE(reason.empty());
    }
    ExpectTableUnchanged();
    EXPECT_EQ(record, CalibrationRecord::StartValues());
}

struct QuotedWordCase {
    const char* name;
    std::string text;
    std::string reason;
};

class CalibrationFileQuotedWord : public ::testing::TestWithParam<QuotedWordCase> {};

// The reasons go to terminals and status lines: a byte no UTF-8 character holds is written as
// an escape, and a byte-order mark is named rather than quoted.
TEST_P(CalibrationFileQuotedWord, ReasonQuotesNoRawByteOfTheFile) {
    const QuotedWordCase& c = GetParam();
    CalibrationRecord record = CalibrationRecord::StartValues();
    LinearisationTable table{};
    std::string reason;
    EXPECT_EQ(ParseCalibrationFile(c.text, record, table, &reason), 0);
    EXPECT_EQ(reason, c.reason);
}

// In each reason, a quoted byte that is not part of a complete UTF-8 character is written as \x
// with two upper-case hex digits. So the lone 0xC3 is escaped while the pair 0xC3 0xA9 stays raw,
// and a leading EF BB BF is named instead of quoted. File lines count from one over the whole
// text, while header lines count from one after the marker.
INSTANTIATE_TEST_SUITE_P(
    Table, CalibrationFileQuotedWord,
    ::testing::Values(
        QuotedWordCase{"Latin1Marker", "\xE9\xE9[HEADER]\r\n",
                       "line 1: \"\\xE9\\xE9[HEADER]\" where \"[XFLASH]\" belongs"},
        QuotedWordCase{"Utf16ByteOrderMark", "\xFF\xFE[\0X\0"s,
                       "line 1: \"\\xFF\\xFE[\\x00X\\x00\" where \"[XFLASH]\" belongs"},
        QuotedWordCase{"HeaderValue", "[HEADER]\nA\t1\nB\t1\nR\t1\nC\t\xE9x\n",
                       "header line 4: \"\\xE9x\" is not an integer"},
        QuotedWordCase{"TableValue", "[XFLASH]\r\n1 2 \xFF\xFE\r\n",
                       "line 2: table value \"\\xFF\\xFE\" is not an integer from 0 to 65535"},
        QuotedWordCase{"CutUtf8Character", "[XFLASH]\n7\xC3\n",
                       "line 2: table value \"7\\xC3\" is not an integer from 0 to 65535"},
        QuotedWordCase{"Utf8LetterStays", "[XFLASH]\n7\xC3\xA9\n",
                       "line 2: table value \"7\xC3\xA9\" is not an integer from 0 to 65535"},
        QuotedWordCase{"ByteOrderMarkBeforeHeader", "\xEF\xBB\xBF" + Header("1024") + "[XFLASH]\n",
                       "line 1: starts with a byte-order mark, where \"[HEADER]\" or "
                       "\"[XFLASH]\" belongs"},
        QuotedWordCase{"ByteOrderMarkBeforeTable", "\xEF\xBB\xBF[XFLASH]\n" + Values(1024),
                       "line 1: starts with a byte-order mark, where \"[HEADER]\" or "
                       "\"[XFLASH]\" belongs"},
        QuotedWordCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF",
                       "line 1: starts with a byte-order mark, where \"[HEADER]\" or "
                       "\"[XFLASH]\" belongs"}),
    [](const ::testing::TestParamInfo<QuotedWordCase>& info) { return info.param.name; });

// A missing file and a directory path both return 0, the first with the reason "file not found". A
// successful read sets the reason to an empty string, and the reason pointer may be left out.
TEST_F(CalibrationFileTest, PathLoaderReadsFilesAndRejectsMissingOnes) {
    testing::TempDir dir;
    EXPECT_EQ(ReadCalibrationFile(dir / "XF-LINEAR.DAT", record, table, &reason), 0);
    EXPECT_EQ(reason, "file not found");
    EXPECT_EQ(ReadCalibrationFile(dir.path(), record, table, &reason), 0);
    testing::WriteAll(dir / "XF-LINEAR.DAT", Header("1024") + "[XFLASH]\n" + Values(1024));
    EXPECT_EQ(ReadCalibrationFile(dir / "XF-LINEAR.DAT", record, table, &reason), 1) << reason;
    EXPECT_EQ(reason, "");
    ExpectTableHolds(1024);
    EXPECT_EQ(ReadCalibrationFile(dir / "XF-LINEAR.DAT", record, table), 1) << "reason optional";
}

} // namespace
} // namespace korvo::calib
