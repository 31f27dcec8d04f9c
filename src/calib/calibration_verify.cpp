/*
 * Compares the calibration data that should be in XFLASH with what was read back, and collects the
 * findings in a VerifyReport. A table comparison keeps the first differing entry with its page and
 * word address and counts all differences. A record comparison decodes all ten fields and lists
 * each one that differs. The Add functions count what was compared and append findings, and
 * Summary shortens the report for the status line.
 */
#include "calib/calibration_verify.h"

#include "calib/calibration_transfer.h"
#include "calib/xflash.h"

#include <cstdio>

namespace korvo::calib {

namespace {

const char* SensorName(params::Sensor sensor) {
    return sensor == params::Sensor::Master ? "MASTER" : "SLAVE";
}

// Adds "s" for any count but 1: "0 tables", "1 record", "2 records".
std::string Plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// A field's place within the 28 record bytes; isSigned matters only for 4-byte fields.
struct RecordField {
    const char* name;
    std::size_t offset;
    std::size_t size;
    bool isSigned;
};

// Named as the calibration page and `calib read` name them; the carried words by their place.
constexpr RecordField kRecordFields[] = {
    {"value A", 0, 4, true},       {"value B", 4, 2, false},       {"value C", 6, 2, false},
    {"word 8", 8, 2, false},       {"table length", 10, 2, false}, {"word 12", 12, 2, false},
    {"word 14", 14, 2, false},     {"offset [um]", 16, 4, true},   {"range [um]", 20, 4, true},
    {"slope [Q14]", 24, 4, false},
};

// 2-byte fields are always read unsigned. 4-byte fields are read signed or unsigned as the field
// says, and all are widened to int64 so signed and unsigned values compare exactly.
std::int64_t FieldValue(const CalibrationRecord& record, const RecordField& field) {
    const std::uint8_t* at = &record.bytes()[field.offset];
    if (field.size == 2) {
        return ReadU16(at);
    }
    return field.isSigned ? std::int64_t{ReadS32(at)} : std::int64_t{ReadU32(at)};
}

} // namespace

std::optional<TableDifference> CompareFlashedTable(params::Sensor sensor,
                                                   const LinearisationTable& expected,
                                                   const LinearisationTable& flash) {
    const std::size_t first = FirstFlashedEntry(sensor);
    std::optional<TableDifference> found;
    for (std::size_t entry = first; entry < first + kFlashedEntries; ++entry) {
        if (expected[entry] == flash[entry]) {
            continue;
        }
        // Only the first difference's details are kept: MASTER entry 300 is word 300, page 2 +
        // 300/256 = 3, address 0x1300 + 44 = 0x132c.
        if (!found) {
            const std::size_t word = entry - first;
            const int page = FirstTablePage(sensor) + static_cast<int>(word / kXFlashPageWords);
            found = TableDifference{
                0,
                entry,
                page,
                static_cast<std::uint16_t>(XFlashPageAddress(page) + word % kXFlashPageWords),
                expected[entry],
                flash[entry]};
        }
        // Also incremented for the first difference, since found starts with count 0.
        ++found->count;
    }
    return found;
}

std::vector<RecordFieldDifference> CompareRecords(const CalibrationRecord& expected,
                                                  const CalibrationRecord& flash) {
    std::vector<RecordFieldDifference> differences;
    for (const RecordField& field : kRecordFields) {
        const std::int64_t want = FieldValue(expected, field);
        const std::int64_t have = FieldValue(flash, field);
        if (want != have) {
            differences.push_back({field.name, want, have});
        }
    }
    return differences;
}

std::string DescribeTableDifference(params::Sensor sensor, const TableDifference& d) {
    // snprintf cuts off text past 199 characters.
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s table differs at page %d entry %zu (address 0x%x): expected %u, flash %u; "
                  "%zu of %zu entries differ",
                  SensorName(sensor), d.page, d.entry, static_cast<unsigned>(d.address),
                  static_cast<unsigned>(d.expected), static_cast<unsigned>(d.flash), d.count,
                  kFlashedEntries);
    return text;
}

void AddTableComparison(VerifyReport& report, params::Sensor sensor,
                        const LinearisationTable& expected, const LinearisationTable& flash) {
    // Counted whether or not the table differs; a table adds at most one finding.
    ++report.tables;
    if (const auto d = CompareFlashedTable(sensor, expected, flash)) {
        report.differences.push_back({std::string(SensorName(sensor)) + " table differs, page " +
                                          std::to_string(d->page) + " entry " +
                                          std::to_string(d->entry),
                                      DescribeTableDifference(sensor, *d)});
    }
}

void AddRecordComparison(VerifyReport& report, params::Sensor sensor,
                         const CalibrationRecord& expected, const CalibrationRecord& flash) {
    ++report.records;
    // One finding for each differing field, in byte order.
    for (const RecordFieldDifference& d : CompareRecords(expected, flash)) {
        const std::string place = std::string(SensorName(sensor)) + " record differs in " + d.field;
        report.differences.push_back({place, place + ": expected " + std::to_string(d.expected) +
                                                 ", flash " + std::to_string(d.flash)});
    }
}

std::string VerifyReport::Summary() const {
    const std::string compared = Plural(tables, "table") + ", " + Plural(records, "record");
    if (Equal()) {
        return "XFLASH verify: equal (" + compared + ")";
    }
    // Names only the first finding; with three findings the text ends in " (+2)".
    std::string text = "XFLASH verify: " + differences.front().place;
    if (differences.size() > 1) {
        text += " (+" + std::to_string(differences.size() - 1) + ")";
    }
    return text;
}

} // namespace korvo::calib
