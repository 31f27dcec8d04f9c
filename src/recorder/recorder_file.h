#pragma once
// The recorder file: a header block describing the recording and the two sensors, one column
// line, then one tab-separated row per sample. Windows-1252 bytes (the micro sign is 0xB5),
// CR LF line ends, and only ever appended to.
#include "calib/calibration_record.h"
#include "measure/measurement_frame.h"
#include "params/output_file.h"
#include "params/parameter_frame.h"
#include "recorder/recording_end.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvo::recorder {

inline constexpr std::string_view kDefaultRecorderFileName = "RECORD.DAT";

// The header's labels, in the order of the lines; each is followed by its value and CR LF.
inline constexpr std::string_view kDateLabel = "Date:\t";
inline constexpr std::string_view kTimeLabel = "Time:\t";
inline constexpr std::string_view kTimeIncrementLabel = "Time-Increment[s]:\t";
inline constexpr std::string_view kNumberOfSamplesLabel = "Number of Samples:\t";
inline constexpr std::string_view kSetpointLabel = "Setpoint-Value [\xB5m]:\t";
inline constexpr std::string_view kSlopeMasterLabel = "Slope-MA [\xB5m/pix]:\t";
inline constexpr std::string_view kSlopeSlaveLabel = "Slope-SL [\xB5m/pix]:\t";
inline constexpr std::string_view kRangeMasterLabel = "Range-Master [\xB5m]:\t";
inline constexpr std::string_view kRangeSlaveLabel = "Range-Slave [\xB5m]:\t";
inline constexpr std::string_view kRecorderLineEnd = "\r\n";
inline constexpr char kRecorderSeparator = '\t';
inline constexpr std::size_t kRecorderColumns = 8;
// The header slope lines hold the calibration record's slope field divided by this.
inline constexpr double kHeaderSlopeDivisor = 1024.0;

inline constexpr std::string_view kRecorderColumnLine =
    "MA[\xB5m]\tSL[\xB5m]\tVAL[\xB5m]\tMA-E\tSL-E\tMA-PIX\tSL-PIX\tVAL-PIX\r\n";

// The touch layout's header has no "Number of Samples" line.
enum class RecorderHeaderVariant { Touch, Main };

struct RecorderHeaderValues {
    std::string date; // "MM-DD-YYYY", see FormatRecorderDate
    std::string time; // "HH:MM:SS", see FormatRecorderTime
    double timeIncrementSeconds = 0.0;
    std::uint16_t numberOfSamples = 0; // main variant only
};

// "03-05-2015" and "14:07:59": the header's and the touch status box's forms.
std::string FormatRecorderDate(int year, int month, int day);
std::string FormatRecorderTime(int hours, int minutes, int seconds);

// A floating-point header value: the shortest decimal text that reads back to the same
// double, with a point as separator whatever the locale ("1", "36.5", "1.5625"). The slopes
// are multiples of 1/1024, which a fixed number of decimals would round.
std::string FormatHeaderNumber(double value);

// The header lines and the column line. The setpoint line holds SetpointUm only in relative
// measurement mode (MeasurementMode 1), else 0; the slope lines hold SlopeQ14 / 1024.0 (16
// times the calibration page's slope); the number of samples is written unsigned.
std::string BuildRecorderHeader(RecorderHeaderVariant variant, const RecorderHeaderValues& values,
                                const params::ParameterFrame& frame,
                                const calib::CalibrationRecord& master,
                                const calib::CalibrationRecord& slave);

// One data row: MA, SL and VAL as signed 32-bit, the status words and positions unsigned.
std::string BuildRecorderRow(const measure::MeasurementFrame& frame);

// Appends to one recorder file and counts the rows that reached it and those that did not.
// A failed append leaves no partial line behind and returns false.
class RecorderFileWriter {
  public:
    // Each piece is appended to whatever stands at `path` then (opened and closed per piece).
    explicit RecorderFileWriter(std::filesystem::path path) : path_(std::move(path)) {}
    // Each piece goes into the file opened once, whatever happens to its name meanwhile.
    explicit RecorderFileWriter(params::OutputFile file)
        : path_(file.path()), file_(std::move(file)) {}

    const std::filesystem::path& path() const { return path_; }

    // A file the header would have begun is removed again when the header fails: a recording
    // that never started leaves no empty file behind.
    bool AppendHeader(RecorderHeaderVariant variant, const RecorderHeaderValues& values,
                      const params::ParameterFrame& frame, const calib::CalibrationRecord& master,
                      const calib::CalibrationRecord& slave);
    bool AppendRow(const measure::MeasurementFrame& frame);

    std::int64_t rowsAppended() const { return rowsAppended_; }
    std::int64_t rowsFailed() const { return rowsFailed_; }
    // kMaxConsecutiveFailedRows rows in a row failed: the recording is to end (recording_end.h).
    bool WriteFailing() const { return consecutiveFailures_ >= kMaxConsecutiveFailedRows; }
    void ResetRowCount() {
        rowsAppended_ = 0;
        rowsFailed_ = 0;
        consecutiveFailures_ = 0;
    }

  private:
    bool Append(std::string_view bytes);

    std::filesystem::path path_;
    std::optional<params::OutputFile> file_;
    std::int64_t rowsAppended_ = 0;
    std::int64_t rowsFailed_ = 0;
    int consecutiveFailures_ = 0;
};

struct RecordedRows {
    std::int64_t written = 0;
    std::int64_t failed = 0;
};

// A recording without a writer (file output off, or no file opened yet) has written nothing.
inline RecordedRows RecordedRowsOf(const std::optional<RecorderFileWriter>& writer) {
    return writer ? RecordedRows{writer->rowsAppended(), writer->rowsFailed()} : RecordedRows{};
}

} // namespace korvo::recorder
