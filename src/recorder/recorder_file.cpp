/*
 * Builds the recorder's text format and appends it to a file. The header is one label-and-value
 * line per item, ending with the column line; each row is the frame's values joined by
 * kRecorderSeparator and closed by kRecorderLineEnd. RecorderFileWriter appends either through an
 * open file_ or by appending to path_ each time. It counts failed rows in total and in a row.
 */
#include "recorder/recorder_file.h"

#include "params/append_file.h"
#include "params/output_path.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace korvo::recorder {
namespace {

std::string Line(std::string_view label, std::string_view value) {
    // No separator is inserted, so each label carries its own.
    std::string line(label);
    line += value;
    line += kRecorderLineEnd;
    return line;
}

std::string TwoDigits(int value) {
    std::array<char, 16> text{};
    // Pads to two digits, e.g. 5 gives "05"; values above 99 keep all their digits.
    std::snprintf(text.data(), text.size(), "%02d", value);
    return text.data();
}

double HeaderSlope(const calib::CalibrationRecord& record) {
    return static_cast<double>(record.SlopeQ14()) / kHeaderSlopeDivisor;
}

} // namespace

std::string FormatRecorderDate(int year, int month, int day) {
    std::array<char, 16> year4{};
    std::snprintf(year4.data(), year4.size(), "%04d", year);
    // Month, day, year: 3, 5, 2015 give "03-05-2015".
    return TwoDigits(month) + "-" + TwoDigits(day) + "-" + year4.data();
}

std::string FormatRecorderTime(int hours, int minutes, int seconds) {
    // For example, 14, 8, 0 give "14:08:00".
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string FormatHeaderNumber(double value) {
    std::array<char, 64> text{};
    // to_chars writes the shortest text that reads back as the same double, without regard to the
    // locale: 0.5 gives "0.5" and 2.0 gives "2".
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

std::string BuildRecorderHeader(RecorderHeaderVariant variant, const RecorderHeaderValues& values,
                                const params::ParameterFrame& frame,
                                const calib::CalibrationRecord& master,
                                const calib::CalibrationRecord& slave) {
    using params::CommonField;
    // The setpoint is written only in relative mode (MeasurementMode 1); in any other mode the
    // header says 0.
    const bool relative = frame.Get(CommonField::MeasurementMode) == 1;
    const auto setpoint =
        relative ? static_cast<std::int32_t>(frame.Get(CommonField::SetpointUm)) : std::int32_t{0};

    std::string header = Line(kDateLabel, values.date);
    header += Line(kTimeLabel, values.time);
    header += Line(kTimeIncrementLabel, FormatHeaderNumber(values.timeIncrementSeconds));
    // Only the Main variant has a sample-count line.
    if (variant == RecorderHeaderVariant::Main) {
        header += Line(kNumberOfSamplesLabel, std::to_string(values.numberOfSamples));
    }
    header += Line(kSetpointLabel, std::to_string(setpoint));
    header += Line(kSlopeMasterLabel, FormatHeaderNumber(HeaderSlope(master)));
    header += Line(kSlopeSlaveLabel, FormatHeaderNumber(HeaderSlope(slave)));
    header += Line(kRangeMasterLabel, std::to_string(master.RangeUm()));
    header += Line(kRangeSlaveLabel, std::to_string(slave.RangeUm()));
    // The column line closes the header and brings its own line end.
    header += kRecorderColumnLine;
    return header;
}

std::string BuildRecorderRow(const measure::MeasurementFrame& frame) {
    // The two values are taken as signed 32-bit integers before widening, and the order matches
    // the column line.
    const std::array<std::int64_t, kRecorderColumns> columns{
        static_cast<std::int32_t>(frame.Value28Um()),
        static_cast<std::int32_t>(frame.Value32Um()),
        frame.MeasValueUm(),
        frame.MasterStatus(),
        frame.SlaveStatus(),
        frame.MasterPos(),
        frame.SlavePos(),
        frame.CombinedPos(),
    };
    std::string row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        row += std::to_string(columns[i]);
        // The last value gets the line end instead of a separator.
        if (i + 1 < columns.size()) {
            row += kRecorderSeparator;
        } else {
            row += kRecorderLineEnd;
        }
    }
    return row;
}

bool RecorderFileWriter::AppendHeader(RecorderHeaderVariant variant,
                                      const RecorderHeaderValues& values,
                                      const params::ParameterFrame& frame,
                                      const calib::CalibrationRecord& master,
                                      const calib::CalibrationRecord& slave) {
    const std::string header = BuildRecorderHeader(variant, values, frame, master, slave);
    if (file_) {
        if (file_->Append(header)) {
            return true;
        }
        file_->Discard(); // closed: later pieces fail instead of going to the name
        return false;
    }
    // Checked before appending, because the append creates the file. If the header then fails,
    // only a file this call created is removed; a file that already existed stays as it was.
    const bool newFile = params::ExamineOutputPath(path_).kind == params::OutputPathKind::NewName;
    if (params::AppendToFile(path_, header)) {
        return true;
    }
    if (newFile) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    return false;
}

bool RecorderFileWriter::Append(std::string_view bytes) {
    return file_ ? file_->Append(bytes) : params::AppendToFile(path_, bytes);
}

bool RecorderFileWriter::AppendRow(const measure::MeasurementFrame& frame) {
    if (!Append(BuildRecorderRow(frame))) {
        ++rowsFailed_;
        // rowsFailed_ counts all failures; consecutiveFailures_ counts only those since the last
        // success, and a success resets it to 0.
        ++consecutiveFailures_;
        return false;
    }
    ++rowsAppended_;
    consecutiveFailures_ = 0;
    return true;
}

} // namespace korvo::recorder
