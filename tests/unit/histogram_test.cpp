/*
 * Checks the histogram of whole-micrometre values. It covers how a layout of equal-width bins is
 * chosen to hold the data and the tolerance limits, how values are counted into bins with
 * outsiders counted apart, and that a layout chosen from a ProcessStats snapshot matches one built
 * from the same values. ChooseHistogramLayout gives a start edge, a bin width and a bin count;
 * Histogram counts values into such a layout; BuildHistogram picks a layout from the values and
 * limits and counts them.
 */
#include "measure/histogram.h"

#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <vector>

namespace korvo::measure {
namespace {

struct LayoutCase {
    const char* name;
    std::int32_t min;
    std::int32_t max;
    std::optional<ToleranceLimits> limits;
    int bins;
};

// Every layout holds the data and both limits in whole-micrometre bins of one width, and no
// bin more than it needs: one bin fewer could not hold them.
TEST(HistogramTest, LayoutsHoldDataAndLimitsInTheFewestWholeMicrometres) {
    const std::vector<LayoutCase> cases = {
        {"data inside the limits", 9500, 10500, ToleranceLimits{11000, 9000}, 32},
        {"data beyond the upper limit", 9500, 13000, ToleranceLimits{11000, 9000}, 32},
        {"constant data without limits", 5000, 5000, std::nullopt, 32},
        {"negative limits", -4000, -3990, ToleranceLimits{-100, -5000}, 10},
        {"one bin", 0, 7, std::nullopt, 1},
        {"span that divides evenly", 0, 31, std::nullopt, 32},
        {"extremes of 32 bits", INT32_MIN, INT32_MAX, std::nullopt, 32},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HistogramLayout layout = ChooseHistogramLayout(c.min, c.max, c.limits, c.bins);
        // The span is held in 64 bits, since INT32_MIN to INT32_MAX holds 2^32 micrometres. For
        // data inside limits 11000/9000 the span is 9000..11000, 2001 values. 32 bins then need
        // width 63 because 62 × 32 = 1984 falls short, which leaves 15 spare: 7 below and 8 above.
        std::int64_t low = c.min;
        std::int64_t high = c.max;
        if (c.limits) {
            low = std::min<std::int64_t>({low, c.limits->lowerUm, c.limits->upperUm});
            high = std::max<std::int64_t>({high, c.limits->lowerUm, c.limits->upperUm});
        }
        EXPECT_EQ(layout.bins, c.bins);
        EXPECT_GE(layout.binWidthUm, 1);
        EXPECT_LE(layout.EdgeUm(0), low);
        EXPECT_GT(layout.EdgeUm(layout.bins), high); // the last bin ends before its upper edge
        // Minimal width: one micrometre narrower and the bins would cover fewer than high - low +
        // 1 values.
        EXPECT_LT((layout.binWidthUm - 1) * c.bins, high - low + 1);
        // Centred: the spare micrometres split evenly, the odd one above.
        const std::int64_t spareBelow = low - layout.EdgeUm(0);
        const std::int64_t spareAbove = layout.EdgeUm(layout.bins) - 1 - high;
        EXPECT_TRUE(spareAbove == spareBelow || spareAbove == spareBelow + 1);
    }
}

TEST(HistogramTest, ValuesFallIntoTheirBinsAndOutsidersAreCountedApart) {
    // Width 10 from 0: 0..9 in bin 0, 10..19 in bin 1, ...
    Histogram h(HistogramLayout{0, 10, 4}, ToleranceLimits{35, 5});
    const std::vector<std::int32_t> values{0, 9, 10, 19, 20, 39, -1, 40, 1000, -1000};
    h.Add(values);
    // 0 and 9 fill bin 0, 10 and 19 bin 1, 20 bin 2 and 39 bin 3. -1 and -1000 fall below, and 40
    // and 1000 fall above.
    EXPECT_EQ(h.counts(), (std::vector<std::int64_t>{2, 2, 1, 1}));
    EXPECT_EQ(h.belowFirstBin(), 2);
    EXPECT_EQ(h.aboveLastBin(), 2);
    EXPECT_EQ(h.largestCount(), 2);
    EXPECT_DOUBLE_EQ(*h.upperLimitMm(), 0.035);
    EXPECT_DOUBLE_EQ(*h.lowerLimitMm(), 0.005);
}

TEST(HistogramTest, BuiltFromValuesEveryValueLandsInABin) {
    const std::vector<std::int32_t> values{10010, 9990, 10000, 10003, 10003, 12500, 9100};
    const Histogram h = BuildHistogram(values, ToleranceLimits{11000, 9000});
    const auto& counts = h.counts();
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::int64_t{0}),
              static_cast<std::int64_t>(values.size()));
    // The span runs from the lower limit 9000 to the largest value 12500, so nothing falls
    // outside.
    EXPECT_EQ(h.belowFirstBin() + h.aboveLastBin(), 0);
    // 9000 to 12500 is 3501 whole micrometres: 110 per bin.
    EXPECT_EQ(h.layout().binWidthUm, 110);

    // No values and no limits give a largest count of zero and no limits.
    const Histogram none = BuildHistogram({}, std::nullopt);
    EXPECT_EQ(none.largestCount(), 0);
    EXPECT_FALSE(none.upperLimitMm());
}

TEST(HistogramTest, LayoutFromASnapshotMatchesTheLayoutFromItsValues) {
    ProcessStats stats;
    EvalContext ctx;
    ctx.UpperLimitUm = 11000;
    ctx.LowerLimitUm = 9000;
    // 8777 lies below the lower limit and 12345 above the upper one, so both ends of the span come
    // from data.
    const std::vector<std::int32_t> values{10001, 8777, 10999, 12345};
    for (const auto v : values) {
        stats.Add(v, ctx);
    }
    // An empty ProcessStats snapshot yields no layout at all.
    EXPECT_FALSE(ChooseHistogramLayout(ProcessStats{}.Snapshot()).has_value());
    EXPECT_EQ(ChooseHistogramLayout(stats.Snapshot()),
              BuildHistogram(values, ToleranceLimits{11000, 9000}).layout());
}

} // namespace
} // namespace korvo::measure
