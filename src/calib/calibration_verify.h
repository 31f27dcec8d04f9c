#pragma once
// Comparing what should stand in the sensors' XFLASH with what was read back from it, so a
// technician knows a table write took before the sensor measures with it.
#include "calib/calibration_record.h"
#include "calib/linearisation_table.h"
#include "params/parameter_frame.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo::calib {

// The first table entry, in the part of a sensor's table the XFLASH holds, that differs, and
// how many do.
struct TableDifference {
    std::size_t count = 0;
    std::size_t entry = 0; // table entry index (0..2047)
    int page = 0;          // XFLASH page that holds it
    std::uint16_t address = 0;
    std::uint16_t expected = 0;
    std::uint16_t flash = 0;
};

// Only the half of the table that a write sends is compared (MASTER 0..1023, SLAVE
// 1024..2047); nothing when that half is equal.
std::optional<TableDifference> CompareFlashedTable(params::Sensor sensor,
                                                   const LinearisationTable& expected,
                                                   const LinearisationTable& flash);

// One named field of the record that differs, with both values.
struct RecordFieldDifference {
    std::string field;
    std::int64_t expected = 0;
    std::int64_t flash = 0;
};

// Every field of the 28 bytes, the three carried words included, in byte order.
std::vector<RecordFieldDifference> CompareRecords(const CalibrationRecord& expected,
                                                  const CalibrationRecord& flash);

// One difference: a short place for a status line and the whole story for a report.
struct VerifyFinding {
    std::string place;  // "SLAVE table differs, page 8 entry 1541"
    std::string detail; // place, address, both values and how many entries differ
};

// What one verification looked at and what it found.
struct VerifyReport {
    int tables = 0;
    int records = 0;
    std::vector<VerifyFinding> differences;
    bool Equal() const { return differences.empty(); }
    // "XFLASH verify: equal (2 tables, 2 records)" or the first difference's place and how
    // many more there are; short enough for the status line.
    std::string Summary() const;
};

void AddTableComparison(VerifyReport& report, params::Sensor sensor,
                        const LinearisationTable& expected, const LinearisationTable& flash);
void AddRecordComparison(VerifyReport& report, params::Sensor sensor,
                         const CalibrationRecord& expected, const CalibrationRecord& flash);

// "MASTER table differs at page 3 entry 300 (address 0x132c): expected 1234, flash 1200;
// 1 of 1024 entries differ"
std::string DescribeTableDifference(params::Sensor sensor, const TableDifference& difference);

} // namespace korvo::calib
