/*
 * Writes the strip chart history as CSV: a header of "Time" and the seven trace names, then for
 * each history point that has a time, that time followed by every trace's value in shortest
 * round-trip form. One record array is reused for the header and every row, its columns
 * overwritten per point.
 */
#include "recorder/strip_chart_csv.h"

#include "recorder/csv_text.h"

#include <array>
#include <charconv>

namespace korvo::recorder {

namespace {

// In trace order 1 to 7: millimetres, then positions on the CCD line.
constexpr std::array<std::string_view, measure::kChartTraces> kTraceNames{
    "Setpoint [mm]",    "Measured value [mm]", "Selected value [mm]", "Upper limit [mm]",
    "Lower limit [mm]", "MASTER position",     "SLAVE position"};

// The shortest text that reads back to the same double.
std::string Number(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

} // namespace

std::string StripChartCsv(const measure::ChartHistory& history,
                          std::span<const std::string> times) {
    std::string csv;
    // Column 0 is the time; columns 1 to kChartTraces follow kTraceNames order.
    std::array<std::string, measure::kChartTraces + 1> record;
    record[0] = "Time";
    for (std::size_t t = 0; t < measure::kChartTraces; ++t) {
        record[t + 1] = kTraceNames[t];
    }
    AppendCsvRecord(csv, record);
    // Stops at the shorter of the history and times, so surplus times are ignored and missing ones
    // end the rows early.
    for (std::size_t p = 0; p < measure::kChartPoints && p < times.size(); ++p) {
        if (times[p].empty()) {
            continue;
        }
        record[0] = times[p];
        for (std::size_t t = 0; t < measure::kChartTraces; ++t) {
            // At takes the point index first and the trace index second.
            record[t + 1] = Number(history.At(p, t));
        }
        AppendCsvRecord(csv, record);
    }
    return csv;
}

} // namespace korvo::recorder
