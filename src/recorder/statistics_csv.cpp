/*
 * Turns a process statistics snapshot into CSV text: a header record, then one record per figure
 * as name, value and unit, each appended through AppendCsvRecord in a fixed order. Optional
 * figures that the snapshot leaves empty become empty value fields, while the count is always
 * written as a number.
 */
#include "recorder/statistics_csv.h"

#include "recorder/csv_text.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace korvo::recorder {

namespace {

// The shortest text that reads back to the same double.
std::string Number(const std::optional<double>& value) {
    // An empty optional gives an empty field rather than "0", so a figure the data do not define
    // stays apart from a real zero.
    if (!value) {
        return {};
    }
    // Thirty-two characters hold the longest shortest form of any double, so to_chars always has
    // room here.
    std::array<char, 32> text{};
    // to_chars without a format writes the shortest text that reads back exactly, e.g. 0.1 gives
    // "0.1"; ptr marks the end of the text, and nothing is terminated.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), *value).ptr;
    return std::string(text.data(), end);
}

// Integral counts need no precision handling, e.g. 42 gives "42".
std::string Count(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string();
}

void Add(std::string& csv, std::string_view figure, const std::string& value,
         std::string_view unit) {
    // The record only views the three strings, which all outlive the AppendCsvRecord call.
    const std::array<std::string_view, 3> record{figure, value, unit};
    AppendCsvRecord(csv, record);
}

} // namespace

std::string StatisticsCsv(const measure::ProcessStatsSnapshot& s) {
    std::string csv;
    Add(csv, "Figure", "Value", "Unit");
    // The count is not optional, so an empty snapshot still writes "0" here.
    Add(csv, "Count", std::to_string(s.count), "");
    Add(csv, "Mean", Number(s.meanMm), "mm");
    Add(csv, "Standard deviation (n-1)", Number(s.stdDevMm), "mm");
    Add(csv, "Minimum", Number(s.minMm), "mm");
    Add(csv, "Maximum", Number(s.maxMm), "mm");
    Add(csv, "Range", Number(s.rangeMm), "mm");
    // The limits come from the snapshot's member functions rather than stored fields.
    Add(csv, "Upper limit", Number(s.UpperLimitMm()), "mm");
    Add(csv, "Lower limit", Number(s.LowerLimitMm()), "mm");
    Add(csv, "Above upper limit", Count(s.aboveUpper), "");
    Add(csv, "Below lower limit", Count(s.belowLower), "");
    Add(csv, "Cp", Number(s.cp), "");
    Add(csv, "Cpk", Number(s.cpk), "");
    return csv;
}

} // namespace korvo::recorder
