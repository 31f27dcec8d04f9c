/*
 * Tests reading recorder files back. ReadRecorderFile takes a path and ParseRecorderFile takes the
 * bytes; both return a RecorderReadResult holding either the file's sections, each a parsed header
 * with its rows and the line it starts on, or an error naming the first bad line. Files written by
 * RecorderFileWriter must parse back to the exact values put in, while any departure from the
 * writer's byte format is refused at the line where it first appears, with a message beginning
 * "line N: ". A file above the size limit is refused before its contents are read.
 */
#include "recorder/recorder_reader.h"
#include "support/measurement_frame_builder.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace korvo::recorder {
namespace {

using params::CommonField;

// The first two columns are unsigned 32-bit fields that the reader returns signed, so the cast
// gives the value a read row must equal.
RecorderRow RowOf(const test::MeasurementFields& f) {
    return RecorderRow{static_cast<std::int32_t>(f.value28Um),
                       static_cast<std::int32_t>(f.value32Um),
                       f.measValueUm,
                       f.masterStatus,
                       f.slaveStatus,
                       f.masterPos,
                       f.slavePos,
                       f.combinedPos};
}

// What the recorder wrote: header values and sensor records, and the rows.
struct Recording {
    RecorderHeaderVariant variant;
    RecorderHeaderValues values;
    std::uint32_t measurementMode;
    std::uint32_t setpointUm;
    std::uint32_t slopeMasterQ14;
    std::uint32_t slopeSlaveQ14;
    std::int32_t rangeMasterUm;
    std::int32_t rangeSlaveUm;
    std::vector<test::MeasurementFields> rows;
};

// Starts from start values and changes only the recording's fields, so the real writer produces
// the header that the reader is then held to.
void Write(RecorderFileWriter& writer, const Recording& r) {
    params::ParameterFrame frame = params::ParameterFrame::StartValues();
    frame.Set(CommonField::MeasurementMode, r.measurementMode);
    frame.Set(CommonField::SetpointUm, r.setpointUm);
    calib::CalibrationRecord master = calib::CalibrationRecord::StartValues();
    calib::CalibrationRecord slave = calib::CalibrationRecord::StartValues();
    master.SetSlopeQ14(r.slopeMasterQ14);
    slave.SetSlopeQ14(r.slopeSlaveQ14);
    master.SetRangeUm(r.rangeMasterUm);
    slave.SetRangeUm(r.rangeSlaveUm);
    ASSERT_TRUE(writer.AppendHeader(r.variant, r.values, frame, master, slave));
    for (const auto& row : r.rows) {
        ASSERT_TRUE(writer.AppendRow(test::MakeMeasurementFrame(row)));
    }
}

// Date and time are compared by formatting the parsed fields back, so a parse that swapped month
// and day would fail.
void ExpectSection(const RecorderSection& got, const Recording& r) {
    const RecorderHeader& h = got.header;
    EXPECT_EQ(h.variant, r.variant);
    EXPECT_EQ(FormatRecorderDate(h.year, h.month, h.day), r.values.date);
    EXPECT_EQ(FormatRecorderTime(h.hours, h.minutes, h.seconds), r.values.time);
    EXPECT_EQ(h.timeIncrementSeconds, r.values.timeIncrementSeconds);
    if (r.variant == RecorderHeaderVariant::Main) {
        EXPECT_EQ(h.numberOfSamples, r.values.numberOfSamples);
    } else {
        EXPECT_FALSE(h.numberOfSamples.has_value());
    }
    // The setpoint reads back as written only in mode 1; in other modes the header holds 0.
    EXPECT_EQ(h.setpointUm, r.measurementMode == 1 ? static_cast<std::int32_t>(r.setpointUm) : 0);
    // An exact comparison holds because dividing a 32-bit integer by 1024 is exact in a double.
    EXPECT_EQ(h.slopeMasterUmPerPix, r.slopeMasterQ14 / 1024.0);
    EXPECT_EQ(h.slopeSlaveUmPerPix, r.slopeSlaveQ14 / 1024.0);
    EXPECT_EQ(h.rangeMasterUm, r.rangeMasterUm);
    EXPECT_EQ(h.rangeSlaveUm, r.rangeSlaveUm);
    ASSERT_EQ(got.rows.size(), r.rows.size());
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        EXPECT_EQ(got.rows[i], RowOf(r.rows[i])) << "row " << i;
    }
}

TEST(RecorderReaderTest, FilesOurWriterProducedReadBackExactly) {
    // The second row pushes each field to an extreme: 65535 pixels, INT32_MIN, and the 32-bit
    // values 0xFFFFFFFF and 0x80000000, which read back as -1 and INT32_MIN.
    const Recording touch{RecorderHeaderVariant::Touch,
                          {"03-05-2015", "14:07:59", 1.0, 0},
                          0,
                          10000,
                          25 * 1024,
                          25 * 1024,
                          6400,
                          6400,
                          {{.masterPos = 1800,
                            .slavePos = 2300,
                            .combinedPos = 4100,
                            .measValueUm = 10012,
                            .masterStatus = 1,
                            .slaveStatus = 1,
                            .value28Um = 3000,
                            .value32Um = 3100},
                           {.masterPos = 65535,
                            .slavePos = 0,
                            .combinedPos = 65535,
                            .measValueUm = INT32_MIN,
                            .masterStatus = 65535,
                            .slaveStatus = 0,
                            .value28Um = 0xFFFFFFFF,
                            .value32Um = 0x80000000}}};
    // A setpoint of -250 in mode 1, slopes of 1 and 0xFFFFFFFF, a negative master range and
    // INT32_MAX, with rows that are mostly zero.
    const Recording main{RecorderHeaderVariant::Main,
                         {"12-31-2099", "23:59:59", 99999.999, 65535},
                         1,
                         static_cast<std::uint32_t>(-250),
                         1,
                         0xFFFFFFFF,
                         -7,
                         INT32_MAX,
                         {{.measValueUm = INT32_MAX}, {}, {.measValueUm = -1}}};
    // A main header with no rows at all, dated the 29th of February in a leap year.
    const Recording mainEmpty{
        RecorderHeaderVariant::Main, {"02-29-2024", "00:00:00", 0.001, 0}, 1, 0, 0, 0, 0, 0, {}};
    // The main page appends its header to the file it records into, so one file can hold
    // recordings of either page one after another, some without rows.
    const std::vector<std::vector<Recording>> files = {
        {touch}, {main}, {touch, mainEmpty, main}, {mainEmpty}, {mainEmpty, mainEmpty}};
    for (std::size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE("file " + std::to_string(f));
        testing::TempDir dir;
        RecorderFileWriter writer(dir / "RECORD.DAT");
        for (const Recording& r : files[f]) {
            Write(writer, r);
        }
        const RecorderReadResult read = ReadRecorderFile(writer.path());
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_EQ(read.contents->sections.size(), files[f].size());
        std::size_t line = 1;
        for (std::size_t s = 0; s < files[f].size(); ++s) {
            ExpectSection(read.contents->sections[s], files[f][s]);
            EXPECT_EQ(read.contents->sections[s].headerLine, line);
            line += (files[f][s].variant == RecorderHeaderVariant::Main ? 10 : 9) +
                    files[f][s].rows.size();
        }
    }
}

// A touch header of nine lines (column line included) and two rows: lines 10 and 11.
std::string GoodFile() {
    const params::ParameterFrame frame = params::ParameterFrame::StartValues();
    const calib::CalibrationRecord record = calib::CalibrationRecord::StartValues();
    return BuildRecorderHeader(RecorderHeaderVariant::Touch, {"03-05-2015", "14:07:59", 1.5, 0},
                               frame, record, record) +
           BuildRecorderRow(test::MakeMeasurementFrame({.masterPos = 1800, .measValueUm = -5})) +
           BuildRecorderRow(test::MakeMeasurementFrame({.slavePos = 2300, .measValueUm = 7}));
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // The EXPECT_NE fails the test when the pattern is missing, so a case cannot silently check
    // the unchanged good file.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct Damage {
    const char* name;
    std::string bytes;
    std::size_t line;
};

TEST(RecorderReaderTest, DamagedFilesAreRefusedAtTheirFirstBadLine) {
    const std::string good = GoodFile();
    // Confirms the base file is accepted, so each failure below comes from its one change.
    ASSERT_TRUE(ParseRecorderFile(good).ok());
    std::string lf = good;
    std::erase(lf, '\r');
    std::string samplesLine(kNumberOfSamplesLabel);
    samplesLine.append("70000\r\nSetpoint");
    const std::string touchSamples = Replaced(good, "Setpoint", samplesLine);
    const std::vector<Damage> cases = {
        {"empty file", "", 1},
        {"LF line ends", lf, 1},
        {"no date label", Replaced(good, "Date:", "Datum:"), 1},
        {"month 13", Replaced(good, "03-05-2015", "13-05-2015"), 1},
        {"30 February", Replaced(good, "03-05-2015", "02-30-2015"), 1},
        {"one-digit month", Replaced(good, "03-05-2015", "3-05-2015"), 1},
        {"day-first date", Replaced(good, "03-05-2015", "2015-03-05"), 1},
        {"hour 24", Replaced(good, "14:07:59", "24:07:59"), 2},
        {"increment with a trailing zero", Replaced(good, "]:\t1.5", "]:\t1.50"), 3},
        {"negative increment", Replaced(good, "]:\t1.5", "]:\t-1.5"), 3},
        {"increment nan", Replaced(good, "]:\t1.5", "]:\tnan"), 3},
        {"increment in a comma locale", Replaced(good, "]:\t1.5", "]:\t1,5"), 3},
        {"samples beyond 16 bits", touchSamples, 4},
        {"setpoint with a plus sign", Replaced(good, "]:\t0\r\nSlope", "]:\t+0\r\nSlope"), 4},
        {"setpoint with a leading zero", Replaced(good, "]:\t0\r\nSlope", "]:\t00\r\nSlope"), 4},
        {"slope not a 1/1024 step", Replaced(good, "pix]:\t25\r\nSlope", "pix]:\t25.0001\r\nSlope"),
         5},
        {"slope minus zero", Replaced(good, "pix]:\t25\r\nSlope", "pix]:\t-0\r\nSlope"), 5},
        {"range with a blank", Replaced(good, "Master [\xB5m]:\t6400", "Master [\xB5m]:\t6400 "),
         7},
        {"labels in UTF-8", Replaced(good, "Range-Slave [\xB5m]", "Range-Slave [\xC2\xB5m]"), 8},
        {"column line in UTF-8", Replaced(good, "MA[\xB5m]", "MA[\xC2\xB5m]"), 9},
        {"header cut short", good.substr(0, good.find("Slope-SL")), 6},
        {"row of seven columns", Replaced(good, "-5\t0\t0\t1800", "-5\t0\t1800"), 10},
        {"row of nine columns", Replaced(good, "\t1800\t0\t0\r\n", "\t1800\t0\t0\t0\r\n"), 10},
        {"row in exponent form", Replaced(good, "\t7\t", "\t7e0\t"), 11},
        {"status beyond 16 bits", Replaced(good, "-5\t0\t0", "-5\t65536\t0"), 10},
        {"negative position", Replaced(good, "\t1800\t", "\t-1800\t"), 10},
        {"minus zero", Replaced(good, "\t-5\t", "\t-0\t"), 10},
        {"value beyond 32 bits", Replaced(good, "\t-5\t", "\t-2147483649\t"), 10},
        {"NUL in a row", Replaced(good, "\t7\t", std::string("\t7\0\t", 4)), 11},
        {"lone CR in a row", Replaced(good, "\t-5\t", "\t-5\r\t"), 10},
        {"last row without CR LF", good.substr(0, good.size() - 2), 11},
        {"last row ends in LF alone", good.substr(0, good.size() - 2) + "\n", 11},
        {"empty line after the rows", good + "\r\n", 12},
        {"second header cut short", good + "Date:\t03-05-2015\r\nTime:\t14:08:00\r\n", 14},
        {"rows before any header", good.substr(good.find("0\t0\t-5")), 1},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        const RecorderReadResult read = ParseRecorderFile(c.bytes);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.errorLine, c.line) << read.error;
        // Every message starts with the line number that errorLine holds.
        EXPECT_TRUE(read.error.starts_with("line " + std::to_string(c.line) + ": ")) << read.error;
    }
}

TEST(RecorderReaderTest, MessagesQuoteTheBadBytesHarmlessly) {
    const RecorderReadResult read =
        ParseRecorderFile(Replaced(GoodFile(), "Time:\t14:07:59", "Time:\t\x1b[31m"));
    ASSERT_FALSE(read.ok());
    // The escape byte is quoted as the four characters \x1B rather than the raw byte.
    EXPECT_EQ(read.error, "line 2: \"Time:\" holds \"\\x1B[31m\", not a value the recorder writes");
}

// Editors put a byte-order mark before the first line unasked; quoted as Windows-1252 it
// would read "\xC3\xAF\xC2\xBB\xC2\xBFDate:". The recorder writes none, so the file stays
// refused, and the message names the mark.
TEST(RecorderReaderTest, AByteOrderMarkIsNamedNotQuoted) {
    const std::string good = GoodFile();
    // A mark before the whole file, a mark before a first line without its label, and a mark
    // followed only by CR LF all get the same message.
    for (const std::string& bytes :
         {"\xEF\xBB\xBF" + good, "\xEF\xBB\xBF" + good.substr(good.find('\t')),
          std::string("\xEF\xBB\xBF\r\n")}) {
        SCOPED_TRACE(bytes.substr(0, 12));
        const RecorderReadResult read = ParseRecorderFile(bytes);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.errorLine, 1u);
        EXPECT_EQ(read.error,
                  "line 1: starts with a byte-order mark; expected the header line \"Date:\"");
    }
    // Further down it starts no file: the line is read as what it stands for, a row.
    const RecorderReadResult second = ParseRecorderFile(good + "\xEF\xBB\xBF" + good);
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.errorLine, 12u);
    EXPECT_EQ(second.error.find("byte-order mark"), std::string::npos) << second.error;
}

TEST(RecorderReaderTest, FilesThatCannotBeReadSaySo) {
    testing::TempDir dir;
    EXPECT_FALSE(ReadRecorderFile(dir / "missing.dat").ok());
    // A file that cannot be opened has no bad line, so errorLine is 0.
    EXPECT_EQ(ReadRecorderFile(dir / "missing.dat").errorLine, 0u);
    EXPECT_EQ(ReadRecorderFile(dir.path()).error,
              "cannot read " + dir.path().string() + ": it is a folder, not a regular file");
    { std::ofstream(dir / "big.dat", std::ios::binary) << GoodFile(); }
    EXPECT_TRUE(ReadRecorderFile(dir / "big.dat").ok());
    // 100 bytes is less than GoodFile's size, so this second argument makes the reader refuse it.
    const RecorderReadResult tooLarge = ReadRecorderFile(dir / "big.dat", 100);
    EXPECT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.error.find("larger than"), std::string::npos) << tooLarge.error;
}

// A file far over the limit is refused by its size: reading it first would take seconds and
// the limit's worth of memory. The child's address space is capped well below the limit, so a
// reader that reads before it refuses runs out of memory instead of passing.
TEST(RecorderReaderDeathTest, AnOversizeFileIsRefusedBeforeItIsRead) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs an address space without a cap";
#else
    testing::TempDir dir;
    const auto path = dir / "huge.dat";
    { std::ofstream(path, std::ios::binary) << GoodFile(); }
    // Grows the file to 600 MiB, above the 536870912-byte (512 MiB) limit named below.
    std::filesystem::resize_file(path, std::uintmax_t{600} * 1024 * 1024); // sparse: no disk
    const auto readUnderACap = [&path] {
        // The 256 MiB address-space cap binds only inside the child process that EXPECT_EXIT runs,
        // not in the test runner itself.
        const rlim_t cap = rlim_t{256} * 1024 * 1024;
        const rlimit limit{cap, cap};
        ::setrlimit(RLIMIT_AS, &limit);
        const RecorderReadResult read = ReadRecorderFile(path);
        const bool refused = !read.ok() && read.error.find("larger than 536870912 bytes") == 0;
        // _Exit ends the child with the verdict as its exit code, without running destructors or
        // atexit handlers.
        std::_Exit(refused ? 0 : 1);
    };
    // Exit code 0 passes; running out of memory or exiting with 1 fails.
    EXPECT_EXIT(readUnderACap(), ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
} // namespace korvo::recorder
