/*
 * Checks ProcessStats, which takes micrometre values one at a time through Add, with or without
 * tolerance limits, and reports millimetre figures through Snapshot. Each test feeds values, takes
 * a snapshot, and compares it with TwoPass, which recomputes mean, sample deviation, minimum and
 * maximum from the whole vector in long double. Figures the data cannot define come back as empty
 * optionals. Reset must clear values, limits and outside counts alike.
 */
#include "measure/process_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace korvo::measure {
namespace {

// Figures worked out the plain way, two passes in long double, to hold the running ones to.
struct Expected {
    long double mean = 0;
    long double s = 0; // sample standard deviation
    std::int32_t min = 0;
    std::int32_t max = 0;
};

// The vector must not be empty: the mean divides by its size and both extremes dereference the
// element found. The deviation divides by n − 1, and a single value gives 0 here, while the
// snapshot reports no deviation for it.
Expected TwoPass(const std::vector<std::int32_t>& um) {
    Expected e;
    long double sum = 0;
    for (const auto v : um) {
        sum += v;
    }
    e.mean = sum / static_cast<long double>(um.size());
    long double squares = 0;
    for (const auto v : um) {
        // Subtracting the finished mean in a second pass keeps large offsets out of the squares,
        // which is what lets this serve as the reference for the running figures.
        squares += (v - e.mean) * (v - e.mean);
    }
    e.s = um.size() > 1 ? std::sqrt(squares / static_cast<long double>(um.size() - 1)) : 0;
    e.min = *std::min_element(um.begin(), um.end());
    e.max = *std::max_element(um.begin(), um.end());
    return e;
}

EvalContext Limits(std::int32_t lower, std::int32_t upper) {
    EvalContext ctx;
    ctx.LowerLimitUm = lower;
    ctx.UpperLimitUm = upper;
    return ctx;
}

// Within `relative` of the larger of the figure and `scale` (a mean near 0 of values far from
// it carries the rounding of the values' magnitude).
void ExpectNear(const std::optional<double>& got, long double want, double relative,
                double scale = 1.0) {
    ASSERT_TRUE(got.has_value());
    // The scale keeps the tolerance from collapsing when the expected figure is near 0; a relative
    // of 0 demands an exact match.
    const double tolerance = relative * std::max(scale, std::fabs(static_cast<double>(want)));
    EXPECT_NEAR(*got, static_cast<double>(want), tolerance);
}

struct Case {
    const char* name;
    std::vector<std::int32_t> um;
    bool withLimits;
};

// Each case runs on a fresh ProcessStats; cases marked withLimits pass 9000 to 11000 µm on every
// Add.
TEST(ProcessStatsTest, RunningFiguresAgreeWithTwoPassFigures) {
    const std::int32_t lower = 9000;
    const std::int32_t upper = 11000;
    const std::vector<Case> cases = {
        {"spread", {10000, 10250, 9800, 10100, 9950, 10400}, true},
        {"negative values", {-1500, -2000, -1700, -1900}, true},
        {"two values", {9000, 11000}, true},
        {"extremes of 32 bits", {INT32_MIN, INT32_MAX, 0}, false},
        {"off centre", {10900, 10950, 10980, 10920}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessStats stats;
        for (const auto v : c.um) {
            c.withLimits ? stats.Add(v, Limits(lower, upper)) : stats.Add(v);
        }
        const ProcessStatsSnapshot snap = stats.Snapshot();
        const Expected e = TwoPass(c.um);
        EXPECT_EQ(snap.count, static_cast<std::int64_t>(c.um.size()));
        // In the 32-bit extremes case the mean is (INT32_MIN + INT32_MAX + 0) / 3, a third of a
        // micrometre below 0, while the values reach about 2147.48 mm, so the tolerance comes from
        // that magnitude: 1e-14 × 2147.48 ≈ 2.1e-11 mm.
        const double magnitudeMm = std::max(std::abs(e.min / 1000.0), std::abs(e.max / 1000.0));
        ExpectNear(snap.meanMm, e.mean / 1000, 1e-14, magnitudeMm);
        ExpectNear(snap.stdDevMm, e.s / 1000, 1e-12);
        ExpectNear(snap.minMm, e.min / 1000.0L, 1e-15);
        ExpectNear(snap.maxMm, e.max / 1000.0L, 1e-15);
        // Widening before subtracting keeps INT32_MAX − INT32_MIN, 4294967295 µm, from overflowing
        // a 32-bit int.
        ExpectNear(snap.rangeMm, (static_cast<long double>(e.max) - e.min) / 1000, 1e-15);
        if (!c.withLimits) {
            // Without limits, no capability index, limits or outside count may be reported.
            EXPECT_FALSE(snap.cp || snap.cpk || snap.limits || snap.aboveUpper || snap.belowLower);
            continue;
        }
        // Limits and s are both in micrometres, so Cp and Cpk need no unit change. For "two
        // values", s is 2000/√2 ≈ 1414.2 µm, and Cp is 2000 / 8485.3 ≈ 0.236.
        ExpectNear(snap.cp, (upper - lower) / (6 * e.s), 1e-12);
        // Cpk uses the nearer limit. For "off centre" the mean 10937.5 lies 62.5 µm under the
        // upper limit, so that distance sets it.
        ExpectNear(snap.cpk, std::min(upper - e.mean, e.mean - lower) / (3 * e.s), 1e-12);
    }
}

TEST(ProcessStatsTest, FiguresThatTheDataDoNotDefineAreAbsent) {
    ProcessStats stats;
    ProcessStatsSnapshot empty = stats.Snapshot();
    EXPECT_EQ(empty.count, 0);
    EXPECT_FALSE(empty.meanMm || empty.stdDevMm || empty.minMm || empty.maxMm || empty.rangeMm ||
                 empty.cp || empty.cpk);

    // One value: position but no spread, so no capability either.
    stats.Add(10500, Limits(9000, 11000));
    const ProcessStatsSnapshot one = stats.Snapshot();
    // A relative of 0 makes these comparisons exact: 10500 µm must come out as exactly 10.5 mm.
    ExpectNear(one.meanMm, 10.5L, 0);
    ExpectNear(one.rangeMm, 0, 0);
    EXPECT_FALSE(one.stdDevMm || one.cp || one.cpk);

    // Constant data: a spread of exactly 0, and capability indices that would be infinite.
    for (int i = 0; i < 999; ++i) {
        // With the value added before, 1000 equal values in all.
        stats.Add(10500, Limits(9000, 11000));
    }
    const ProcessStatsSnapshot constant = stats.Snapshot();
    ASSERT_TRUE(constant.stdDevMm.has_value());
    // The deviation is present and exactly 0, not a small rounding residue. Cp and Cpk are then
    // left empty rather than infinite.
    EXPECT_EQ(*constant.stdDevMm, 0.0);
    EXPECT_FALSE(constant.cp || constant.cpk);
    ExpectNear(constant.meanMm, 10.5L, 0);
}

TEST(ProcessStatsTest, CountsOutsideTheLimitsByTheLampsRule) {
    // Setpoint 10000 with 1000 either way: a value on a limit is in tolerance.
    ProcessStats stats;
    // 11000 and 9000 lie on the limits and are not counted; 11001 and 12000 count above, and 8999
    // and 8000 count below.
    for (const std::int32_t v : {11000, 11001, 9000, 8999, 10000, 12000, 8000}) {
        stats.Add(v, Limits(9000, 11000));
    }
    const ProcessStatsSnapshot snap = stats.Snapshot();
    EXPECT_EQ(snap.aboveUpper, 2);
    EXPECT_EQ(snap.belowLower, 2);
    EXPECT_EQ(snap.limits, (ToleranceLimits{11000, 9000}));
}

TEST(ProcessStatsTest, ResetStartsAfresh) {
    ProcessStats stats;
    stats.Add(20000, Limits(9000, 11000));
    stats.Add(1, Limits(9000, 11000));
    stats.Reset();
    // These values are added without limits, so the snapshot must not carry the limits given
    // before Reset.
    stats.Add(10000);
    stats.Add(10002);
    const ProcessStatsSnapshot snap = stats.Snapshot();
    EXPECT_EQ(snap.count, 2);
    // The mean of 10000 and 10002 µm is 10001 µm, or 10.001 mm. With a minimum of 10000 µm, the
    // 20000 and 1 added before Reset have left no trace.
    ExpectNear(snap.meanMm, 10.001L, 1e-15);
    ExpectNear(snap.minMm, 10.0L, 0);
    EXPECT_FALSE(snap.aboveUpper || snap.limits);
}

TEST(ProcessStatsTest, AMillionValuesOnALargeOffsetKeepTheirDigits) {
    // 1e6 mm offset with a few millimetres of spread: summing squares in double would lose the
    // spread entirely.
    constexpr std::int32_t kOffsetUm = 1'000'000'000;
    std::vector<std::int32_t> um(1'000'000);
    std::uint32_t state = 12345;
    for (auto& v : um) {
        state = state * 1664525u + 1013904223u; // a fixed sequence, the same on every run
        // state >> 20 keeps the top 12 bits, 0 to 4095, so the values span kOffsetUm − 2048 to
        // kOffsetUm + 2047.
        v = kOffsetUm + static_cast<std::int32_t>(state >> 20) - 2048;
    }
    const std::int32_t lower = kOffsetUm - 10000;
    // Both limits lie outside that span, so no value is counted outside. With s ≈ 4096/√12 ≈ 1182
    // for the near-uniform spread, Cp is about 18000 / 7092 ≈ 2.5.
    const std::int32_t upper = kOffsetUm + 8000;
    ProcessStats stats;
    for (const auto v : um) {
        stats.Add(v, Limits(lower, upper));
    }
    const ProcessStatsSnapshot snap = stats.Snapshot();
    const Expected e = TwoPass(um);
    EXPECT_EQ(snap.count, 1'000'000);
    ExpectNear(snap.meanMm, e.mean / 1000, 1e-15);
    ExpectNear(snap.stdDevMm, e.s / 1000, 1e-10);
    ExpectNear(snap.cp, (upper - lower) / (6 * e.s), 1e-10);
    ExpectNear(snap.cpk, std::min(upper - e.mean, e.mean - lower) / (3 * e.s), 1e-10);
    EXPECT_EQ(snap.aboveUpper, 0);
    EXPECT_EQ(snap.belowLower, 0);
}

} // namespace
} // namespace korvo::measure
