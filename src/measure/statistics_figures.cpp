/*
 * Every millimetre and ratio figure goes through FixedFigureText, and the above and below counts
 * go through CountFigureText. The sample count n is printed as it stands and never reads as
 * absent.
 */
#include "measure/statistics_figures.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace korvo::measure {

std::array<FigureText, kStatisticsFigureCount>
StatisticsFigureTexts(const ProcessStatsSnapshot& s) {
    using enum StatisticsFigure;
    // Values are whole micrometres: three decimals of a millimetre say all; the mean and the
    // spread carry one more, since they lie between micrometres.
    return {{
        {Count, "n", std::to_string(s.count)},
        {Mean, "Mean [mm]", FixedFigureText(s.meanMm, 4)},
        {StdDev, "SD [mm]", FixedFigureText(s.stdDevMm, 4)},
        {Min, "Min [mm]", FixedFigureText(s.minMm, 3)},
        {Max, "Max [mm]", FixedFigureText(s.maxMm, 3)},
        {Range, "Range [mm]", FixedFigureText(s.rangeMm, 3)},
        {UpperLimit, "Upper limit [mm]", FixedFigureText(s.UpperLimitMm(), 3)},
        {LowerLimit, "Lower limit [mm]", FixedFigureText(s.LowerLimitMm(), 3)},
        {AboveUpper, "Above upper", CountFigureText(s.aboveUpper)},
        {BelowLower, "Below lower", CountFigureText(s.belowLower)},
        {Cp, "Cp", FixedFigureText(s.cp, 2)},
        {Cpk, "Cpk", FixedFigureText(s.cpk, 2)},
    }};
}

std::string FixedFigureText(const std::optional<double>& value, int decimals) {
    // NaN and infinities read as absent too; 1.23456 with 4 decimals gives 1.2346.
    if (!value || !std::isfinite(*value)) {
        return kAbsentFigure;
    }
    char text[64];
    // The precision comes from decimals through the * in the format.
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

std::string CountFigureText(const std::optional<std::int64_t>& value) {
    // An absent count shows the same dash as an absent measure.
    return value ? std::to_string(*value) : std::string(kAbsentFigure);
}

} // namespace korvo::measure
