#include "measure/statistics_figures.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace korvo::measure {

namespace {

std::string Fixed(const std::optional<double>& value, int decimals) {
    if (!value || !std::isfinite(*value)) {
        return kAbsentFigure;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

std::string CountText(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string(kAbsentFigure);
}

std::optional<double> LimitMm(const ProcessStatsSnapshot& s, bool upper) {
    if (!s.limits) {
        return std::nullopt;
    }
    return (upper ? s.limits->upperUm : s.limits->lowerUm) / 1000.0;
}

} // namespace

std::array<FigureText, kStatisticsFigureCount>
StatisticsFigureTexts(const ProcessStatsSnapshot& s) {
    using enum StatisticsFigure;
    // Values are whole micrometres: three decimals of a millimetre say all; the mean and the
    // spread carry one more, since they lie between micrometres.
    return {{
        {Count, "n", std::to_string(s.count)},
        {Mean, "Mean [mm]", Fixed(s.meanMm, 4)},
        {StdDev, "SD [mm]", Fixed(s.stdDevMm, 4)},
        {Min, "Min [mm]", Fixed(s.minMm, 3)},
        {Max, "Max [mm]", Fixed(s.maxMm, 3)},
        {Range, "Range [mm]", Fixed(s.rangeMm, 3)},
        {UpperLimit, "Upper limit [mm]", Fixed(LimitMm(s, true), 3)},
        {LowerLimit, "Lower limit [mm]", Fixed(LimitMm(s, false), 3)},
        {AboveUpper, "Above upper", CountText(s.aboveUpper)},
        {BelowLower, "Below lower", CountText(s.belowLower)},
        {Cp, "Cp", Fixed(s.cp, 2)},
        {Cpk, "Cpk", Fixed(s.cpk, 2)},
    }};
}

} // namespace korvo::measure
