// Recorder files come from disk, where anything may have happened to them: reading must never
// crash, a refusal must name a line that the file has (or the one after its end), and what is
// accepted must be exactly what the writer would write for the values read.
#include "recorder/recorder_reader.h"
#include "require.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using korvo::fuzz::Require;

namespace {

korvo::measure::MeasurementFrame FrameOf(const korvo::recorder::RecorderRow& row) {
    korvo::measure::MeasurementFrame frame;
    auto* b = frame.bytes().data();
    korvo::WriteU32(b + 28, static_cast<std::uint32_t>(row.masterUm));
    korvo::WriteU32(b + 32, static_cast<std::uint32_t>(row.slaveUm));
    korvo::WriteU32(b + 8, static_cast<std::uint32_t>(row.valueUm));
    korvo::WriteU16(b + 12, row.masterStatus);
    korvo::WriteU16(b + 14, row.slaveStatus);
    korvo::WriteU16(b + 0, row.masterPos);
    korvo::WriteU16(b + 2, row.slavePos);
    korvo::WriteU16(b + 4, row.combinedPos);
    return frame;
}

// The header as the writer builds it from the values the reader found.
std::string HeaderOf(const korvo::recorder::RecorderHeader& h) {
    using namespace korvo;
    params::ParameterFrame frame = params::ParameterFrame::StartValues();
    frame.Set(params::CommonField::MeasurementMode, 1);
    frame.Set(params::CommonField::SetpointUm, static_cast<std::uint32_t>(h.setpointUm));
    calib::CalibrationRecord master = calib::CalibrationRecord::StartValues();
    calib::CalibrationRecord slave = calib::CalibrationRecord::StartValues();
    master.SetSlopeQ14(static_cast<std::uint32_t>(h.slopeMasterUmPerPix * 1024.0));
    slave.SetSlopeQ14(static_cast<std::uint32_t>(h.slopeSlaveUmPerPix * 1024.0));
    master.SetRangeUm(h.rangeMasterUm);
    slave.SetRangeUm(h.rangeSlaveUm);
    const recorder::RecorderHeaderValues values{
        recorder::FormatRecorderDate(h.year, h.month, h.day),
        recorder::FormatRecorderTime(h.hours, h.minutes, h.seconds), h.timeIncrementSeconds,
        h.numberOfSamples.value_or(0)};
    return recorder::BuildRecorderHeader(h.variant, values, frame, master, slave);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvo::recorder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RecorderReadResult read = ParseRecorderFile(bytes);
    if (!read.ok()) {
        const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        Require(read.errorLine >= 1 && read.errorLine <= lines + 1);
        Require(read.error.starts_with("line " + std::to_string(read.errorLine) + ": "));
        return 0;
    }
    Require(read.error.empty());
    std::string rebuilt;
    for (const RecorderSection& section : read.contents->sections) {
        rebuilt += HeaderOf(section.header);
        for (const RecorderRow& row : section.rows) {
            rebuilt += BuildRecorderRow(FrameOf(row));
        }
    }
    Require(rebuilt == bytes);
    return 0;
}
