#include "measure/live_statistics.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace korvo::measure {
namespace {

EvalContext Lamp(std::int32_t upperUm, std::int32_t lowerUm) {
    EvalContext ctx;
    ctx.UpperLimitUm = upperUm;
    ctx.LowerLimitUm = lowerUm;
    return ctx;
}

std::int64_t Total(const Histogram& h) {
    return std::accumulate(h.counts().begin(), h.counts().end(), std::int64_t{0}) +
           h.belowFirstBin() + h.aboveLastBin();
}

// Looked at between cycles, at any moment, the live histogram is the one built from scratch
// over every value so far: catching up in steps must not double-count or drop a value when
// the span grows and the bins move.
TEST(LiveStatisticsTest, HistogramCaughtUpInStepsEqualsOneBuiltOverAllValues) {
    const std::vector<std::vector<std::int32_t>> steps = {
        {10000}, {10001, 9999}, {10500, 9000, 10002}, {}, {12000}, {10000, 10000, 8000}};
    const EvalContext lamp = Lamp(10600, 9400);
    LiveStatistics live;
    std::vector<std::int32_t> all;
    for (const auto& step : steps) {
        for (const std::int32_t v : step) {
            live.Add(v, lamp);
            all.push_back(v);
        }
        const Histogram expected = BuildHistogram(all, LampLimits(lamp));
        const std::optional<Histogram>& h = live.CurrentHistogram();
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->layout(), expected.layout());
        EXPECT_EQ(h->counts(), expected.counts());
        EXPECT_EQ(h->upperLimitMm(), expected.upperLimitMm());
    }
}

TEST(LiveStatisticsTest, PastTheKeptValuesNothingIsLostAndResetStartsAfresh) {
    LiveStatistics live(4);
    for (const std::int32_t v : {100, 200, 300, 400}) {
        live.Add(v);
    }
    ASSERT_TRUE(live.CurrentHistogram().has_value());
    for (const std::int32_t v : {250, 5000, -5000, 300}) {
        live.Add(v);
    }
    const std::optional<Histogram>& h = live.CurrentHistogram();
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(Total(*h), 8);
    EXPECT_EQ(h->aboveLastBin(), 1);
    EXPECT_EQ(h->belowFirstBin(), 1);
    EXPECT_EQ(live.Snapshot().count, 8);

    live.Reset();
    EXPECT_EQ(live.Snapshot().count, 0);
    EXPECT_FALSE(live.CurrentHistogram().has_value());
    live.Add(7);
    ASSERT_TRUE(live.CurrentHistogram().has_value());
    EXPECT_EQ(Total(*live.CurrentHistogram()), 1);
}

} // namespace
} // namespace korvo::measure
