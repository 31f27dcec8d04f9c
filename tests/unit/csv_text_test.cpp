/*
 * Checks the CSV text helpers and the exporters built on them. CsvField quotes a field only when
 * it holds a comma, a quote, CR or LF, and doubles inner quotes. AppendCsvRecord joins fields with
 * commas and ends every record in CRLF. Windows1252ToUtf8 maps each byte to its UTF-8 character.
 * The recorder tests parse a tab-separated recorder file into one CSV row per sample, stamped with
 * ISO local time, and write it to disk. The statistics test renders one record per figure, with
 * empty values where a figure is undefined.
 */
#include "recorder/csv_text.h"
#include "recorder/recorder_csv.h"
#include "recorder/statistics_csv.h"
#include "recorder/windows_1252.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace korvo::recorder {
namespace {

TEST(CsvTextTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        std::string_view text;
        std::string_view field;
    };
    // Blanks, tabs and non-ASCII bytes never force quotes, and the empty field stays empty rather
    // than becoming "". A single quote becomes four characters: the opening quote, the doubled
    // quote and the closing quote.
    for (const Case c : {
             Case{"", ""},
             Case{"plain", "plain"},
             Case{" blanks stay ", " blanks stay "},
             Case{"MA[\xC2\xB5m]", "MA[\xC2\xB5m]"},
             Case{"1,5", "\"1,5\""},
             Case{"say \"hi\"", "\"say \"\"hi\"\"\""},
             Case{"\"", "\"\"\"\""},
             Case{"two\r\nlines", "\"two\r\nlines\""},
             Case{"cr\ronly", "\"cr\ronly\""},
             Case{"lf\nonly", "\"lf\nonly\""},
             Case{"tab\tstays", "tab\tstays"},
         }) {
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    }
}

TEST(CsvTextTest, RecordsAreCommaSeparatedAndEndInCrLf) {
    std::string out;
    const std::vector<std::string_view> fields{"a", "b,c", ""};
    AppendCsvRecord(out, fields);
    AppendCsvRecord(out, std::vector<std::string_view>{});
    // The trailing empty field leaves a trailing comma, and a record with no fields still writes
    // its CRLF.
    EXPECT_EQ(out, "a,\"b,c\",\r\n\r\n");
}

TEST(Windows1252Test, EveryByteBecomesItsCharacterInUtf8) {
    struct Case {
        std::string_view cp1252;
        std::string_view utf8;
    };
    for (const Case c : {
             // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no Windows-1252 character, so each
             // becomes the code point with the same number (C2 81 and so on). The NUL case shows
             // an embedded zero byte is kept, not taken as an end.
             Case{"plain ASCII\t\r\n", "plain ASCII\t\r\n"},
             Case{"\xB5m", "\xC2\xB5m"},           // micro sign
             Case{"\x80", "\xE2\x82\xAC"},         // euro sign
             Case{"\x9F", "\xC5\xB8"},             // Y with diaeresis
             Case{"\x8A\x9A", "\xC5\xA0\xC5\xA1"}, // S and s with caron
             Case{"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
             Case{"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
             Case{std::string_view("\0", 1), std::string_view("\0", 1)},
         }) {
        EXPECT_EQ(Windows1252ToUtf8(c.cp1252), c.utf8);
    }
}

TEST(RecorderCsvTest, TimestampsCountTheIncrementFromTheHeaderAcrossDaysAndYears) {
    RecorderHeader h;
    h.year = 2024;
    h.month = 12;
    h.day = 31;
    h.hours = 23;
    h.minutes = 59;
    h.seconds = 58;
    struct Case {
        double seconds;
        std::string_view iso;
    };
    for (const Case c : {
             Case{0.0, "2024-12-31T23:59:58.000"},
             Case{0.5, "2024-12-31T23:59:58.500"},
             Case{1.9994, "2024-12-31T23:59:59.999"},
             Case{1.9996, "2025-01-01T00:00:00.000"},
             Case{2.0, "2025-01-01T00:00:00.000"},
             Case{3 * 0.1, "2024-12-31T23:59:58.300"},
             Case{86400.0 * 60 + 2, "2025-03-02T00:00:00.000"},
         }) {
        EXPECT_EQ(IsoLocalTimestamp(h, c.seconds), c.iso) << c.seconds;
    }
    h.year = 2024;
    h.month = 2;
    h.day = 28;
    // From Feb 28 23:59:58, two seconds reach Feb 29 only because 2024 is a leap year.
    EXPECT_EQ(IsoLocalTimestamp(h, 2.0), "2024-02-29T00:00:00.000"); // a leap year
}

// Two blocks of sample rows become one CSV. Each row's time is its block's header time plus its
// index times the increment: 23:59:59 and 23:59:59.5 in block one, then 08:00:00 in block two. The
// month-day-year dates come out as year-month-day, and µ comes out in UTF-8.
TEST(RecorderCsvTest, ARecorderFileBecomesAHeaderRowAndOneRecordPerRow) {
    const std::string file = "Date:\t12-31-2024\r\nTime:\t23:59:59\r\nTime-Increment[s]:\t0.5\r\n"
                             "Number of Samples:\t3\r\n"
                             "Setpoint-Value [\xB5m]:\t0\r\nSlope-MA [\xB5m/pix]:\t25\r\n"
                             "Slope-SL [\xB5m/pix]:\t25\r\nRange-Master [\xB5m]:\t6400\r\n"
                             "Range-Slave [\xB5m]:\t6400\r\n" +
                             std::string(kRecorderColumnLine) +
                             "1\t2\t-3\t4\t5\t6\t7\t8\r\n"
                             "0\t0\t0\t0\t0\t65535\t0\t0\r\n"
                             "Date:\t01-01-2025\r\nTime:\t08:00:00\r\nTime-Increment[s]:\t1\r\n"
                             "Setpoint-Value [\xB5m]:\t0\r\nSlope-MA [\xB5m/pix]:\t25\r\n"
                             "Slope-SL [\xB5m/pix]:\t25\r\nRange-Master [\xB5m]:\t6400\r\n"
                             "Range-Slave [\xB5m]:\t6400\r\n" +
                             std::string(kRecorderColumnLine) + "9\t9\t9\t9\t9\t9\t9\t9\r\n";
    const RecorderReadResult read = ParseRecorderFile(file);
    // The parse error text is printed if the file is rejected, so a failing case shows why.
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(RecorderCsv(*read.contents),
              "Time,MA[\xC2\xB5m],SL[\xC2\xB5m],VAL[\xC2\xB5m],MA-E,SL-E,MA-PIX,SL-PIX,VAL-PIX\r\n"
              "2024-12-31T23:59:59.000,1,2,-3,4,5,6,7,8\r\n"
              "2024-12-31T23:59:59.500,0,0,0,0,0,65535,0,0\r\n"
              "2025-01-01T08:00:00.000,9,9,9,9,9,9,9,9\r\n");

    testing::TempDir dir;
    ASSERT_TRUE(WriteRecorderCsv(dir / "out.csv", *read.contents));
    std::ifstream in(dir / "out.csv", std::ios::binary);
    // The file is read back in binary mode so that its CRLFs are compared byte for byte with
    // RecorderCsv.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), RecorderCsv(*read.contents));
    // A place where no file can go is reported, and nothing is left behind.
    EXPECT_FALSE(WriteRecorderCsv(dir / "no-dir" / "out.csv", *read.contents));
    // Only the one written file remains, so the failed write left nothing in the directory.
    EXPECT_EQ(dir.EntryCount(), 1u);
}

} // namespace
} // namespace korvo::recorder

namespace korvo::recorder {
namespace {

// One sample of 10500 with limits 11000 and 9000 is reported in mm as 10.5, 11 and 9. With one
// sample the n-1 deviation is undefined, and it and Cp and Cpk are written as empty values. Counts
// and ratios leave the Unit field empty.
TEST(StatisticsCsvTest, EveryFigureHasARecordAndUndefinedOnesAreEmpty) {
    measure::ProcessStats stats;
    measure::EvalContext ctx;
    ctx.UpperLimitUm = 11000;
    ctx.LowerLimitUm = 9000;
    stats.Add(10500, ctx);
    EXPECT_EQ(StatisticsCsv(stats.Snapshot()), "Figure,Value,Unit\r\n"
                                               "Count,1,\r\n"
                                               "Mean,10.5,mm\r\n"
                                               "Standard deviation (n-1),,mm\r\n"
                                               "Minimum,10.5,mm\r\n"
                                               "Maximum,10.5,mm\r\n"
                                               "Range,0,mm\r\n"
                                               "Upper limit,11,mm\r\n"
                                               "Lower limit,9,mm\r\n"
                                               "Above upper limit,0,\r\n"
                                               "Below lower limit,0,\r\n"
                                               "Cp,,\r\n"
                                               "Cpk,,\r\n");
}

} // namespace
} // namespace korvo::recorder
