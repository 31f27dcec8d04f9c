// A recorder file's values over time in the strip chart's form: traces, axis with and without
// the zoom band, the cursors counting rows, and the per-column thinning of a long recording.
#include "measure/cursor_readout.h"
#include "measure/recording_chart.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvo::measure {
namespace {

EvalContext Limits(std::int32_t setpoint, std::int32_t upper, std::int32_t lower) {
    EvalContext ctx;
    ctx.ReferenceUm = setpoint;
    ctx.UpperLimitUm = upper;
    ctx.LowerLimitUm = lower;
    return ctx;
}

TEST(RecordingChart, EveryRowIsAPointAndTheLimitsAreFlatTraces) {
    const std::vector<std::int32_t> values{10000, 10500, 9000};
    const StripChartView view = ViewRecording(values, Limits(10000, 11000, 9500), false, 3);
    EXPECT_EQ(view.pointsPerScreen, 3u);
    EXPECT_EQ(view.traces[1].values, (std::vector<double>{10.0, 10.5, 9.0}));
    EXPECT_EQ(view.traces[0].values, (std::vector<double>(3, 10.0)));
    EXPECT_EQ(view.traces[3].values, (std::vector<double>(3, 11.0)));
    EXPECT_EQ(view.traces[4].values, (std::vector<double>(3, 9.5)));
    for (std::size_t t : {0u, 1u, 3u, 4u}) {
        EXPECT_TRUE(view.traces[t].visible) << t;
    }
    for (std::size_t t : {2u, 5u, 6u}) {
        EXPECT_FALSE(view.traces[t].visible) << t;
    }
}

TEST(RecordingChart, AxisSpansValuesAndLimitsOrZoomsToTheStripChartsBand) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> values;
        bool limits;
        bool zoom;
        double min;
        double max;
    };
    // Setpoint 10 mm, both tolerances 1 mm: the strip chart's own zoom rule.
    for (const Case& c : {
             // 9 .. 11 mm with 5 % room either side.
             Case{"values and limits", {9500, 10000}, true, false, 8.9, 11.1},
             Case{"values beyond the limits", {8000, 12000}, true, false, 7.8, 12.2},
             Case{"no limits", {1000, 3000}, false, false, 0.9, 3.1},
             Case{"zoom without limits spans", {1000, 3000}, false, true, 0.9, 3.1},
             Case{"zoom, inside two bands", {10500, 9200}, true, true, 8.0, 12.0},
             Case{"zoom, a value beyond two bands", {10500, 13000}, true, true, 6.0, 14.0},
         }) {
        const auto limits = c.limits ? std::optional(Limits(10000, 11000, 9000)) : std::nullopt;
        const StripChartView view = ViewRecording(c.values, limits, c.zoom, 3);
        EXPECT_NEAR(view.axis.min, c.min, 1e-9) << c.name;
        EXPECT_NEAR(view.axis.max, c.max, 1e-9) << c.name;
        EXPECT_EQ(view.axis.label, "Meas.-Value / [mm]") << c.name;
    }
}

TEST(RecordingChart, CursorsReadRowsCountedFromTheFirst) {
    const std::vector<std::int32_t> values{1000, 2000, 3000, 4000};
    // The limits are flat and shown as figures: the cursors read the value only.
    const StripChartView view = ViewRecording(values, Limits(2500, 3000, 2000), false, 3);
    CursorPair cursors;
    cursors.SetCount(StripChartSlots(view));
    cursors.Press(0, 0);
    cursors.Press(2, 0);
    const CursorReadout readout = ReadStripChart(view, cursors);
    EXPECT_EQ(readout.xUnit, "row");
    ASSERT_TRUE(readout.cursors[0] && readout.cursors[1]);
    EXPECT_EQ(readout.cursors[0]->x, 1.0);
    EXPECT_EQ(readout.cursors[1]->x, 3.0);
    ASSERT_EQ(readout.channels.size(), 1u);
    EXPECT_EQ(readout.cursors[0]->values[0], 1.0);
    EXPECT_EQ(readout.cursors[1]->values[0], 3.0);
}

TEST(RecordingChart, ThinningKeepsEveryColumnsExtremesInOrder) {
    // Few values: all of them.
    const std::vector<double> few{1, 2, 3, 4};
    EXPECT_EQ(MinMaxColumns(few, 2), (std::vector<std::size_t>{0, 1, 2, 3}));
    // Ten values over two columns of five: first, lowest, highest, last of each.
    const std::vector<double> many{5, 9, 1, 5, 5, 5, 5, 0, 5, 7};
    EXPECT_EQ(MinMaxColumns(many, 2), (std::vector<std::size_t>{0, 1, 2, 4, 5, 7, 9}));
    // A spike anywhere in a long run survives.
    std::vector<double> run(100000, 1.0);
    run[54321] = 50.0;
    const std::vector<std::size_t> kept = MinMaxColumns(run, 300);
    EXPECT_LE(kept.size(), 4u * 300u);
    EXPECT_NE(std::find(kept.begin(), kept.end(), 54321u), kept.end());
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), run.size() - 1);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
}

} // namespace
} // namespace korvo::measure
