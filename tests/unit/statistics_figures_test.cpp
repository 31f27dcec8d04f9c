/*
 * These tests check the text each statistics figure gets. Values in µm are added to ProcessStats
 * with or without limits, and the snapshot is formatted by StatisticsFigureTexts. Each case
 * compares only the figures it lists. Figures the values cannot define, such as the spread of one
 * value or Cp at zero spread, must read as a dash.
 */
#include "measure/statistics_figures.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace korvo::measure {
namespace {

// If a figure appears twice, the map keeps its last text.
std::map<StatisticsFigure, std::string> Texts(const ProcessStatsSnapshot& s) {
    std::map<StatisticsFigure, std::string> texts;
    for (const FigureText& f : StatisticsFigureTexts(s)) {
        texts[f.figure] = f.text;
    }
    return texts;
}

EvalContext Lamp(std::int32_t upperUm, std::int32_t lowerUm) {
    EvalContext ctx;
    ctx.UpperLimitUm = upperUm;
    ctx.LowerLimitUm = lowerUm;
    return ctx;
}

TEST(StatisticsFiguresTest, FiguresTheValuesDoNotDefineReadADashNeverInfOrNan) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> values;
        bool withLimits;
        std::map<StatisticsFigure, std::string> expected;
    };
    using enum StatisticsFigure;
    const std::vector<Case> cases = {
        {"nothing yet",
         {},
         false,
         {{Count, "0"},
          {Mean, "-"},
          {StdDev, "-"},
          {Min, "-"},
          {Range, "-"},
          {Cp, "-"},
          {AboveUpper, "-"},
          {UpperLimit, "-"}}},
        {"one value with limits",
         {10000},
         true,
         {{Count, "1"},
          {Mean, "10.0000"},
          {StdDev, "-"},
          {Range, "0.000"},
          {Cp, "-"},
          {Cpk, "-"},
          {AboveUpper, "0"},
          {UpperLimit, "10.500"},
          {LowerLimit, "9.500"}}},
        // Zero spread would make Cp infinite.
        {"constant values with limits",
         {10000, 10000, 10000},
         true,
         {{StdDev, "0.0000"}, {Cp, "-"}, {Cpk, "-"}}},
        {"spread and one value above",
         {9900, 10100, 10600},
         true,
         {{Count, "3"},
          {Max, "10.600"},
          {Range, "0.700"},
          {AboveUpper, "1"},
          {BelowLower, "0"},
          {Mean, "10.2000"},
          {StdDev, "0.3606"},
          {Cp, "0.46"},
          {Cpk, "0.28"}}},
    };
    // Worked example for 9900, 10100 and 10600 µm: the mean is 10.2 mm, and the deviations -0.3,
    // -0.1 and 0.4 give 0.26 over n-1 = 2, so σ = 0.3606. Then Cp = 1.0 / (6σ) = 0.46 and Cpk =
    // min(0.3, 0.7) / (3σ) = 0.28.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessStats stats;
        for (const std::int32_t v : c.values) {
            // Both branches are void calls; the ternary only chooses between Add with the limits
            // 10.5 and 9.5 mm and Add without them.
            c.withLimits ? stats.Add(v, Lamp(10500, 9500)) : stats.Add(v);
        }
        const auto texts = Texts(stats.Snapshot());
        for (const auto& [figure, text] : c.expected) {
            // at() throws for a figure the snapshot did not produce, which fails the case.
            EXPECT_EQ(texts.at(figure), text) << static_cast<int>(figure);
        }
    }
}

} // namespace
} // namespace korvo::measure
