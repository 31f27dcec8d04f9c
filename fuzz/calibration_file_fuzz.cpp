// Calibration files come from outside the program: parsing must never crash, a rejected file
// must leave the table untouched and say why, and no file may touch the record fields it
// does not carry.
#include "calib/calibration_file.h"
#include "require.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using korvo::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvo::calib;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    CalibrationRecord record = CalibrationRecord::StartValues();
    record.SetCalibValueA(0x5A5A0000);
    const CalibrationRecord before = record;
    LinearisationTable table;
    table.fill(0xA5A5);
    const LinearisationTable tableBefore = table;
    std::string reason;

    const int result = ParseCalibrationFile(text, record, table, &reason);
    Require(result == 0 || result == 1);
    if (result == 0) {
        Require(table == tableBefore);
        Require(!reason.empty());
    } else {
        Require(reason.empty());
        const auto start = text.find_first_not_of(" \t\r\n");
        const bool tableOnly = text.substr(start, 8) == "[XFLASH]";
        if (tableOnly) {
            Require(record == before);
        }
        if (tableOnly || record.TableLength() == 1024) {
            for (std::size_t i = 1024; i < kTableEntries; ++i) {
                Require(table[i] == 0);
            }
        }
    }
    // Value A's upper half, the three carried words, offset and slope are never in a file.
    const auto& b = record.bytes();
    const auto& o = before.bytes();
    for (std::size_t i : {2, 3, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 24, 25, 26, 27}) {
        Require(b[i] == o[i]);
    }
    return 0;
}
