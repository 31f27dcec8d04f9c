#pragma once
// Comma-separated text as RFC 4180 has it, for spreadsheets and scripts: UTF-8, a comma
// between fields, CR LF after every record, and a field that holds a comma, a double quote,
// CR or LF enclosed in double quotes with its quotes doubled.
#include <span>
#include <string>
#include <string_view>

namespace korvo::recorder {

inline constexpr std::string_view kCsvLineEnd = "\r\n";

// One field as it stands in a record.
std::string CsvField(std::string_view text);

// Appends one record: the fields, separated by commas, and CR LF.
void AppendCsvRecord(std::string& out, std::span<const std::string> fields);
void AppendCsvRecord(std::string& out, std::span<const std::string_view> fields);

} // namespace korvo::recorder
