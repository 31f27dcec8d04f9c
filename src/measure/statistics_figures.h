#pragma once
// The process statistics as an operator reads them: a caption and a text per figure, in a fixed
// order, with "-" where the values do not define the figure. Every statistics display shows
// these, so the desktop and the touch page never disagree on a digit.
#include "measure/process_stats.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace korvo::measure {

enum class StatisticsFigure {
    Count,
    Mean,
    StdDev,
    Min,
    Max,
    Range,
    UpperLimit,
    LowerLimit,
    AboveUpper,
    BelowLower,
    Cp,
    Cpk,
};
inline constexpr std::size_t kStatisticsFigureCount = 12;

struct FigureText {
    StatisticsFigure figure;
    const char* caption; // with its unit
    std::string text;
};

// Absent figures read "-", never inf or nan.
inline constexpr const char* kAbsentFigure = "-";

std::array<FigureText, kStatisticsFigureCount> StatisticsFigureTexts(const ProcessStatsSnapshot& s);

// One figure with a fixed number of decimals, kAbsentFigure when absent or not finite.
std::string FixedFigureText(const std::optional<double>& value, int decimals);
// A count, kAbsentFigure when absent.
std::string CountFigureText(const std::optional<std::int64_t>& value);

} // namespace korvo::measure
