#pragma once
// Calibration records and linearisation tables between the program and the sensors' XFLASH.
// Every operation leaves its outcome in the link's StatusText; the caller shows it.
#include "calib/calibration_record.h"
#include "calib/linearisation_table.h"
#include "calib/page_progress.h"
#include "link/sensor_link.h"
#include "params/parameter_frame.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace korvo::calib {

inline constexpr std::uint16_t kReadBothRecordsParam = 2;
inline constexpr std::size_t kBothRecordsBytes = 2 * CalibrationRecord::kSize;
inline constexpr std::uint16_t kCalibrationRecordAddress = 0x1100;

// Ok when the sensor took the record. The sensor chooses the record's slot.
[[nodiscard]] link::LinkResult WriteCalibrationRecord(link::SensorLink& link,
                                                      const CalibrationRecord& record,
                                                      params::Sensor sensor);

// Ok and the first min(length, 512) reply bytes in destination, or Failed with destination
// untouched. A reply carrying fewer bytes than asked for is a failure, so a truncated answer
// cannot wipe the records with zeros.
[[nodiscard]] link::LinkResult ReadCalibrationRecords(link::SensorLink& link,
                                                      std::span<std::uint8_t> destination,
                                                      std::size_t length);

// Both records in one read (56 bytes: MASTER, then SLAVE); unchanged on failure.
[[nodiscard]] link::LinkResult
ReadCalibrationRecords(link::SensorLink& link, CalibrationRecord& master, CalibrationRecord& slave);

// How a multi-step XFLASH sequence ended. Every step runs even after a failed one; a link
// busy with another exchange refuses the whole sequence before its first step.
struct SequenceOutcome {
    int steps = 0;
    int failed = 0;
    bool refused = false;
    bool Succeeded() const { return !refused && failed == 0; }
};

// Waits between XFLASH steps give the sensor time to program its flash; injected so that
// tests and the command line decide how to wait.
using PauseFunction = std::function<void(double seconds)>;
// Receives the status text after each step, for a status line that follows the sequence.
using StepReport = std::function<void(std::string_view status)>;

inline constexpr double kXFlashStepPauseSeconds = 0.1;

// MASTER record (param 0), then SLAVE record (param 1). Afterwards StatusText holds the last
// step's text when both succeeded, otherwise "CALIB-Write: <n> of 2 records failed!".
[[nodiscard]] SequenceOutcome WriteCalibrationRecords(link::SensorLink& link,
                                                      const CalibrationRecord& master,
                                                      const CalibrationRecord& slave,
                                                      const StepReport& report = {});

// Erases pages 2 to 9, then writes MASTER entries 0..1023 to pages 2..5 and SLAVE entries
// 1024..2047 to pages 6..9 in 512-byte blocks, pausing after each of the sixteen steps.
// Afterwards StatusText holds the last step's text when all succeeded, otherwise
// "XFLASH write: <n> of 16 steps failed!".
[[nodiscard]] SequenceOutcome
WriteLinearisationTables(link::SensorLink& link, const LinearisationTable& masterTable,
                         const LinearisationTable& slaveTable, const PauseFunction& pause,
                         const StepReport& report = {}, const PageProgressReport& progress = {});

// The XFLASH pages a table write fills, and the entries of each sensor's table they hold.
inline constexpr int kFirstTablePage = 2;
inline constexpr int kTablePages = 8;
inline constexpr int kPagesPerTable = kTablePages / 2;
inline constexpr std::size_t kFlashedEntries = kTableEntries / 2;
// MASTER entries 0..1023 lie in pages 2..5, SLAVE entries 1024..2047 in pages 6..9.
inline constexpr std::size_t FirstFlashedEntry(params::Sensor sensor) {
    return sensor == params::Sensor::Master ? 0 : kFlashedEntries;
}
inline constexpr int FirstTablePage(params::Sensor sensor) {
    return kFirstTablePage + (sensor == params::Sensor::Master ? 0 : kPagesPerTable);
}

// Reads pages 2 to 9 back: MASTER entries 0..1023 and SLAVE entries 1024..2047 (the other
// halves, which the XFLASH does not hold, come back zero). Stops at the first failed page and
// leaves both tables untouched then; StatusText holds that page's failure text.
[[nodiscard]] SequenceOutcome ReadLinearisationTables(link::SensorLink& link,
                                                      LinearisationTable& masterTable,
                                                      LinearisationTable& slaveTable,
                                                      const StepReport& report = {},
                                                      const PageProgressReport& progress = {});

// The table write runs only with a valid calibration file loaded; otherwise the page shows
// this popup and erases nothing.
inline constexpr std::string_view kNoCalibrationFileTitle = "Info";
inline constexpr std::string_view kNoCalibrationFileText = "No valid calibration file selected!";
inline bool MayWriteLinearisationTables(int calibFileValid) {
    return calibFileValid == 1;
}

} // namespace korvo::calib
