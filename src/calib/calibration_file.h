#pragma once
// The calibration file of one sensor: "[HEADER]", five "label<TAB>integer" lines, "[XFLASH]"
// and the linearisation table as decimal integers separated by white space. A second form
// starts directly with "[XFLASH]" and 1024 values and leaves the record alone.
#include "calib/calibration_record.h"
#include "calib/linearisation_table.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvo::calib {

inline constexpr std::string_view kDefaultCalibrationFileName = "XF-LINEAR.DAT";
// Words (markers, labels, values) longer than this make the file invalid.
inline constexpr std::size_t kMaxCalibrationWordLength = 47;

// Returns 1 when the file is valid, 0 when it is not; `reason` (when given) then says why.
//
// Reading rules: white space is blank, tab, CR and LF. A marker matches on its first 8
// characters. The five header lines must each hold exactly a one-word label and an integer
// that fits 32 bits; each value goes into the record as soon as its line is read (value A,
// B, C and the table length keep their low 16 bits; the upper half of value A stays), so
// values read before a fault stay in the record. The table holds 1024 values when the table
// length just read is 1024, else 2048; each must be an integer from 0 to 65535; anything
// after them is not read. The table is replaced only when all values were read; after a
// 1024-value load entries 1024 to 2047 are zero, so no stale half of an earlier table can be
// written to the sensor. A file that starts with a UTF-8 byte-order mark is invalid, since its
// first word is no marker then. A reason quotes words of the file with every byte that is no
// printable UTF-8 character escaped as "\xNN". `givesRecord` (when given) says whether a valid
// file carried the header, so that its values belong in the record.
int ParseCalibrationFile(std::string_view text, CalibrationRecord& record,
                         LinearisationTable& table, std::string* reason = nullptr,
                         bool* givesRecord = nullptr);

// The same for a file; a file that is missing, unreadable or over 1 MiB is invalid.
int ReadCalibrationFile(const std::filesystem::path& path, CalibrationRecord& record,
                        LinearisationTable& table, std::string* reason = nullptr,
                        bool* givesRecord = nullptr);

} // namespace korvo::calib
