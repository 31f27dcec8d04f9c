/*
 * Tests the recorder's text output: the header BuildRecorderHeader makes from header values, a
 * parameter frame and master and slave calibration records; the tab-separated rows
 * BuildRecorderRow makes from a measurement frame; and RecorderFileWriter, which appends both to a
 * file and counts rows written and failed. FileSizeLimit scopes stand in for a full disk, showing
 * that a failed write leaves the file as it was and that consecutive failures end a recording. The
 * closing text and the recording-duration split are checked from tables of cases.
 */
#include "base/byte_order.h"
#include "recorder/recorder_file.h"
#include "recorder/recording_duration.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvo::recorder {
namespace {

using params::CommonField;
using params::ParameterFrame;

// Places each column's value at the byte offset the frame holds it: VAL at 8, MA and SL at 28 and
// 32, MA-E and SL-E at 12 and 14, and the three pixel words at 0, 2 and 4.
measure::MeasurementFrame Frame(std::uint32_t ma, std::uint32_t sl, std::int32_t val,
                                std::uint16_t maE, std::uint16_t slE, std::uint16_t maPix,
                                std::uint16_t slPix, std::uint16_t valPix) {
    measure::MeasurementFrame f;
    auto* b = f.bytes().data();
    WriteU32(b + 28, ma);
    WriteU32(b + 32, sl);
    WriteU32(b + 8, static_cast<std::uint32_t>(val));
    WriteU16(b + 12, maE);
    WriteU16(b + 14, slE);
    WriteU16(b + 0, maPix);
    WriteU16(b + 2, slPix);
    WriteU16(b + 4, valPix);
    return f;
}

class RecorderHeaderTest : public ::testing::Test {
  protected:
    // All five inputs come from the fixture, so each test changes only the fields it is about
    // before calling this.
    std::string Header(RecorderHeaderVariant variant) const {
        return BuildRecorderHeader(variant, values, frame, master, slave);
    }

    // numberOfSamples is 100 here, yet the touch header must leave the samples line out.
    RecorderHeaderValues values{"03-05-2015", "14:07:59", 1.0, 100};
    ParameterFrame frame = ParameterFrame::StartValues();
    calib::CalibrationRecord master = calib::CalibrationRecord::StartValues();
    calib::CalibrationRecord slave = calib::CalibrationRecord::StartValues();
};

TEST_F(RecorderHeaderTest, TouchHeaderIsByteExactWithoutTheSamplesLine) {
    // Every line ends in CR LF; 1.0 is written as "1", and the start values give slopes of 25 and
    // ranges of 6400.
    EXPECT_EQ(Header(RecorderHeaderVariant::Touch),
              "Date:\t03-05-2015\r\n"
              "Time:\t14:07:59\r\n"
              "Time-Increment[s]:\t1\r\n"
              "Setpoint-Value [\xB5m]:\t0\r\n"
              "Slope-MA [\xB5m/pix]:\t25\r\n"
              "Slope-SL [\xB5m/pix]:\t25\r\n"
              "Range-Master [\xB5m]:\t6400\r\n"
              "Range-Slave [\xB5m]:\t6400\r\n"
              "MA[\xB5m]\tSL[\xB5m]\tVAL[\xB5m]\tMA-E\tSL-E\tMA-PIX\tSL-PIX\tVAL-PIX\r\n");
}

TEST_F(RecorderHeaderTest, MainHeaderCarriesIncrementAndSamplesOfThePage) {
    values.timeIncrementSeconds = 36.5;
    values.numberOfSamples = 40000;
    // Mode 1 is the mode in which the setpoint is written. 0xFFFFFFFF comes out as -1 because the
    // field is written as a signed 32-bit number.
    frame.Set(CommonField::MeasurementMode, 1);
    frame.Set(CommonField::SetpointUm, 0xFFFFFFFFU);
    // Slopes are the Q14 values divided by 1024: 16384 gives 16, and 25601 gives 25 + 1/1024 =
    // 25.0009765625, written with every digit.
    master.SetSlopeQ14(16384);
    slave.SetSlopeQ14(25601);
    // A negative range stays signed in the header.
    master.SetRangeUm(-3);
    slave.SetRangeUm(12800);
    EXPECT_EQ(Header(RecorderHeaderVariant::Main),
              "Date:\t03-05-2015\r\n"
              "Time:\t14:07:59\r\n"
              "Time-Increment[s]:\t36.5\r\n"
              "Number of Samples:\t40000\r\n"
              "Setpoint-Value [\xB5m]:\t-1\r\n"
              "Slope-MA [\xB5m/pix]:\t16\r\n"
              "Slope-SL [\xB5m/pix]:\t25.0009765625\r\n"
              "Range-Master [\xB5m]:\t-3\r\n"
              "Range-Slave [\xB5m]:\t12800\r\n"
              "MA[\xB5m]\tSL[\xB5m]\tVAL[\xB5m]\tMA-E\tSL-E\tMA-PIX\tSL-PIX\tVAL-PIX\r\n");
}

TEST_F(RecorderHeaderTest, SetpointIsWrittenOnlyInRelativeMode) {
    frame.Set(CommonField::SetpointUm, 5000);
    for (const auto& [mode, line] :
         {std::pair{0U, "\t0\r\n"}, std::pair{1U, "\t5000\r\n"}, std::pair{2U, "\t0\r\n"}}) {
        frame.Set(CommonField::MeasurementMode, mode);
        const std::string header = Header(RecorderHeaderVariant::Touch);
        EXPECT_NE(header.find(std::string("Setpoint-Value [\xB5m]:") + line), std::string::npos)
            << "mode " << mode;
    }
}

TEST_F(RecorderHeaderTest, SlopeHasFullPrecisionAndLargeUnsignedValues) {
    // 0xFFFFFFFF is taken as unsigned, giving 4294967295 / 1024 = 4194303.9990234375, and a slope
    // of 1 gives 1/1024. Both are exact in a double, so no digit may be rounded away.
    master.SetSlopeQ14(0xFFFFFFFFU);
    slave.SetSlopeQ14(1);
    const std::string header = Header(RecorderHeaderVariant::Touch);
    EXPECT_NE(header.find("Slope-MA [\xB5m/pix]:\t4194303.9990234375\r\n"), std::string::npos);
    EXPECT_NE(header.find("Slope-SL [\xB5m/pix]:\t0.0009765625\r\n"), std::string::npos);
}

TEST(RecorderText, DateTimeAndNumbers) {
    EXPECT_EQ(FormatRecorderDate(2015, 3, 5), "03-05-2015");
    // The month comes first and the year is padded to four digits.
    EXPECT_EQ(FormatRecorderDate(987, 12, 31), "12-31-0987");
    EXPECT_EQ(FormatRecorderTime(4, 7, 9), "04:07:09");
    EXPECT_EQ(FormatRecorderTime(23, 59, 59), "23:59:59");
    // Whole numbers are written without a decimal point; fractions keep only the digits they need.
    EXPECT_EQ(FormatHeaderNumber(1.0), "1");
    EXPECT_EQ(FormatHeaderNumber(0.1), "0.1");
    EXPECT_EQ(FormatHeaderNumber(61.5), "61.5");
    EXPECT_EQ(FormatHeaderNumber(0.0), "0");
}

TEST(RecorderRow, ColumnsInFileOrderWithSignsAsTheFieldsHaveThem) {
    // MA, SL and VAL print as signed 32-bit, so 0xFFFFFFFF is -1. The E and pixel columns print as
    // unsigned 16-bit, so 65535 and 40000 stay positive.
    EXPECT_EQ(BuildRecorderRow(Frame(1234, 0xFFFFFFFFU, -2147483647 - 1, 0, 65535, 40000, 1, 4096)),
              "1234\t-1\t-2147483648\t0\t65535\t40000\t1\t4096\r\n");
    EXPECT_EQ(BuildRecorderRow(Frame(static_cast<std::uint32_t>(-250), 7, 3, 1, 2, 32768, 4, 5)),
              "-250\t7\t3\t1\t2\t32768\t4\t5\r\n");
    // A default frame gives eight zeros.
    EXPECT_EQ(BuildRecorderRow(measure::MeasurementFrame{}), "0\t0\t0\t0\t0\t0\t0\t0\r\n");
}

class RecorderWriterTest : public ::testing::Test {
  protected:
    testing::TempDir dir;
    // Each test gets its own TempDir, so the file does not exist until the first append.
    RecorderFileWriter writer{dir / std::string(kDefaultRecorderFileName)};
    ParameterFrame frame = ParameterFrame::StartValues();
    calib::CalibrationRecord record = calib::CalibrationRecord::StartValues();
};

TEST_F(RecorderWriterTest, HeaderThenRowsAreAppendedAndCounted) {
    const RecorderHeaderValues values{"01-02-2024", "00:00:01", 2.0, 0};
    ASSERT_TRUE(writer.AppendHeader(RecorderHeaderVariant::Touch, values, frame, record, record));
    ASSERT_TRUE(writer.AppendRow(Frame(1, 2, 3, 4, 5, 6, 7, 8)));
    ASSERT_TRUE(writer.AppendRow(Frame(9, 9, 9, 9, 9, 9, 9, 9)));
    // Only rows are counted, not the header.
    EXPECT_EQ(writer.rowsAppended(), 2);
    EXPECT_EQ(testing::ReadAll(writer.path()),
              BuildRecorderHeader(RecorderHeaderVariant::Touch, values, frame, record, record) +
                  "1\t2\t3\t4\t5\t6\t7\t8\r\n9\t9\t9\t9\t9\t9\t9\t9\r\n");
    // ResetRowCount clears the count but leaves the file alone.
    writer.ResetRowCount();
    EXPECT_EQ(writer.rowsAppended(), 0);
}

TEST_F(RecorderWriterTest, ExistingContentIsNeverTruncated) {
    // The writer appends, so a row written after this lands behind the earlier text.
    testing::WriteAll(writer.path(), "earlier recording\r\n");
    ASSERT_TRUE(writer.AppendRow(Frame(1, 2, 3, 4, 5, 6, 7, 8)));
    EXPECT_EQ(testing::ReadAll(writer.path()), "earlier recording\r\n1\t2\t3\t4\t5\t6\t7\t8\r\n");
}

TEST_F(RecorderWriterTest, FailedRowIsNotCountedAndLeavesNoPartialLine) {
    ASSERT_TRUE(writer.AppendRow(Frame(1, 2, 3, 4, 5, 6, 7, 8)));
    const std::string before = testing::ReadAll(writer.path());
    bool appended = true;
    {
        // The 22-byte row is longer than the 5 bytes allowed, so only part of it could fit. The
        // file must still equal `before` afterwards, so no part of it may be kept.
        testing::FileSizeLimit limit(before.size() + 5);
        appended = writer.AppendRow(Frame(111111, 2, 3, 4, 5, 6, 7, 8));
    }
    EXPECT_FALSE(appended);
    EXPECT_EQ(writer.rowsAppended(), 1);
    EXPECT_EQ(testing::ReadAll(writer.path()), before);
}

TEST_F(RecorderWriterTest, WritingThatKeepsFailingEndsTheRecordingAfterThreeRowsInARow) {
    const RecorderHeaderValues values{"01-02-2024", "00:00:01", 2.0, 0};
    ASSERT_TRUE(writer.AppendHeader(RecorderHeaderVariant::Main, values, frame, record, record));
    ASSERT_TRUE(writer.AppendRow(Frame(1, 2, 3, 4, 5, 6, 7, 8)));
    const std::string written = testing::ReadAll(writer.path());
    // The disk is full: nothing more fits. One failure, then one that heals, does not end it;
    // kMaxConsecutiveFailedRows in a row do.
    std::vector<bool> failing;
    {
        // The limit equals the current size, so not one more byte fits.
        testing::FileSizeLimit full(written.size());
        EXPECT_FALSE(writer.AppendRow(Frame(2, 2, 2, 2, 2, 2, 2, 2)));
        failing.push_back(writer.WriteFailing());
    }
    // Once the limit's scope has ended the write succeeds, which ends the run of failures.
    ASSERT_TRUE(writer.AppendRow(Frame(3, 3, 3, 3, 3, 3, 3, 3)));
    failing.push_back(writer.WriteFailing());
    const std::string healed = testing::ReadAll(writer.path());
    {
        testing::FileSizeLimit full(healed.size());
        for (int i = 0; i < kMaxConsecutiveFailedRows; ++i) {
            EXPECT_FALSE(writer.AppendRow(Frame(4, 4, 4, 4, 4, 4, 4, 4)));
            failing.push_back(writer.WriteFailing());
        }
    }
    // Only the third failure in a row, the fifth entry, sets WriteFailing. The lone failure before
    // the healed row did not count toward it.
    EXPECT_EQ(failing, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(writer.rowsAppended(), 2);
    // One failure under the first limit plus three under the second.
    EXPECT_EQ(writer.rowsFailed(), 4);
    // The rows already written stay whole.
    EXPECT_EQ(testing::ReadAll(writer.path()), written + "3\t3\t3\t3\t3\t3\t3\t3\r\n");
    EXPECT_EQ(
        RecordingClosingText(RecordingEnd::WriteFailed, writer.rowsAppended(), writer.rowsFailed()),
        "Recorder stopped: write failed! SAMPLES: 2, rows not written: 4");
    // ResetRowCount also clears the failed count and the failing state.
    writer.ResetRowCount();
    EXPECT_FALSE(writer.WriteFailing());
    EXPECT_EQ(writer.rowsFailed(), 0);
}

TEST_F(RecorderWriterTest, AHeaderThatCannotBeWrittenLeavesNoEmptyFileBehind) {
    bool begun = true;
    {
        // With no room the header cannot be written, and the writer must not leave behind the
        // empty file it created.
        testing::FileSizeLimit full(0);
        begun = writer.AppendHeader(RecorderHeaderVariant::Main, {}, frame, record, record);
    }
    EXPECT_FALSE(begun);
    EXPECT_FALSE(std::filesystem::exists(writer.path()));
    EXPECT_EQ(dir.EntryCount(), 0U);

    // A file that was there before (an earlier recording) is kept as it was.
    testing::WriteAll(writer.path(), "earlier recording\r\n");
    {
        // 19 is the length of "earlier recording\r\n", so nothing fits past the old text; the
        // header is refused and the old text stays whole.
        testing::FileSizeLimit full(19);
        begun = writer.AppendHeader(RecorderHeaderVariant::Main, {}, frame, record, record);
    }
    EXPECT_FALSE(begun);
    EXPECT_EQ(testing::ReadAll(writer.path()), "earlier recording\r\n");
}

struct ClosingCase {
    RecordingEnd end;
    std::int64_t written;
    std::int64_t failed;
    const char* text;
};

class RecordingClosing : public ::testing::TestWithParam<ClosingCase> {};

// The "rows not written" part appears only when the failed count is nonzero; WriteFailed changes
// only the opening words.
TEST_P(RecordingClosing, SaysWhyAndHowManyRowsReachedTheFile) {
    const ClosingCase& c = GetParam();
    EXPECT_EQ(RecordingClosingText(c.end, c.written, c.failed), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordingClosing,
    ::testing::Values(
        ClosingCase{RecordingEnd::Stopped, 3, 0, "Recorder stopped! SAMPLES: 3"},
        ClosingCase{RecordingEnd::Stopped, 0, 0, "Recorder stopped! SAMPLES: 0"},
        ClosingCase{RecordingEnd::Stopped, 7, 2,
                    "Recorder stopped! SAMPLES: 7, rows not written: 2"},
        ClosingCase{RecordingEnd::WriteFailed, 0, 3,
                    "Recorder stopped: write failed! SAMPLES: 0, rows not written: 3"},
        ClosingCase{RecordingEnd::WriteFailed, 32767, 999,
                    "Recorder stopped: write failed! SAMPLES: 32767, rows not written: 999"}));

TEST(RecorderWriter, UnwritablePathReportsFailure) {
    testing::TempDir dir;
    // The parent folder does not exist, so neither a row nor a header can be appended, and no row
    // is counted.
    RecorderFileWriter writer(dir / "missing-dir" / "RECORD.DAT");
    EXPECT_FALSE(writer.AppendRow(measure::MeasurementFrame{}));
    EXPECT_FALSE(writer.AppendHeader(RecorderHeaderVariant::Main, {}, ParameterFrame::StartValues(),
                                     calib::CalibrationRecord::StartValues(),
                                     calib::CalibrationRecord::StartValues()));
    EXPECT_EQ(writer.rowsAppended(), 0);
}

struct DurationCase {
    std::uint32_t samples;
    double increment;
    DurationParts expected;
};

class RecordingDurationCases : public ::testing::TestWithParam<DurationCase> {};

// The duration is samples × increment in seconds, truncated and then split. For 100 × 36.5 = 3650
// s that is 1 h 0 min 50 s.
TEST_P(RecordingDurationCases, SplitsTruncatedSecondsIntoDaysHoursMinutesSeconds) {
    const auto& c = GetParam();
    const DurationParts got = RecordingDuration(c.samples, c.increment);
    EXPECT_EQ(got, c.expected) << c.samples << " x " << c.increment << " gave " << got.days << "d "
                               << got.hours << "h " << got.minutes << "m " << got.seconds << "s";
}

// 3 × 0.9 = 2.7 s truncates to 2, while 100 × 0.29 must still give 29 although 0.29 has no exact
// binary form. 65535 × 3599.9 = 235919446.5 s gives 2730 d 13 h 10 min 46 s. Negative and NaN
// increments give zero, and 1e300 is clamped to 65535 days and one second short of a day.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingDurationCases,
    ::testing::Values(DurationCase{100, 36.5, {0, 1, 0, 50}}, DurationCase{0, 10.0, {0, 0, 0, 0}},
                      DurationCase{3, 0.9, {0, 0, 0, 2}}, DurationCase{100, 0.29, {0, 0, 0, 29}},
                      DurationCase{1, 2 * 86400.0 + 3661.0, {2, 1, 1, 1}},
                      DurationCase{31999, 3599.0, {1332, 22, 6, 41}},
                      DurationCase{65535, 3599.9, {2730, 13, 10, 46}},
                      DurationCase{10, -1.0, {0, 0, 0, 0}},
                      DurationCase{10, std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 0}},
                      DurationCase{10, 1e300, {65535, 23, 59, 59}}));

// The duration is shown only for increments under 3600 s and sample counts under 32000.
TEST(RecordingDuration, DisplayConditions) {
    EXPECT_TRUE(DurationShownAfterIncrementEdit(3599.999));
    EXPECT_FALSE(DurationShownAfterIncrementEdit(3600.0));
    EXPECT_TRUE(DurationShownAfterSamplesEdit(31999));
    EXPECT_FALSE(DurationShownAfterSamplesEdit(32000));
    // A service code must equal the given number exactly; a fractional entry never matches.
    EXPECT_TRUE(IsServiceCode(6284.0, 6284));
    EXPECT_FALSE(IsServiceCode(6284.5, 6284));
}

} // namespace
} // namespace korvo::recorder
