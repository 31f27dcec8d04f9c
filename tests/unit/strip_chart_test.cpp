/*
 * These tests cover the strip chart. ChartHistory keeps 100 points of seven traces, with the
 * newest point last. MakeChartPoint turns a ChartSample into the setpoint, measured, selected,
 * upper and lower values in mm plus the two raw positions. ComputeZoomRange picks the zoomed span
 * in µm. DrawStripChart adds the new sample before building the axis and traces, ViewStripChart
 * only shows the stored history, and UpdateStripChart takes the reference from the current frame.
 */
#include "calib/calibration_record.h"
#include "measure/chart_history.h"
#include "measure/eval_context.h"
#include "measure/show_measurement.h"
#include "measure/strip_chart.h"
#include "params/parameter_frame.h"
#include "support/measurement_frame_builder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace korvo::measure {
namespace {

using params::CommonField;

// The setpoint and tolerance offsets are in µm and the chart range in mm. For example,
// Limits(10000, 1000, 500) gives limits of 11000 and 9500 µm.
EvalContext Limits(std::int32_t setpoint, std::int32_t up, std::int32_t low,
                   std::int32_t chartMaxMm = 20, std::int32_t chartMinMm = 0) {
    EvalContext ctx;
    ctx.ReferenceUm = setpoint;
    ctx.UpperLimitUm = setpoint + up;
    ctx.LowerLimitUm = setpoint - low;
    ctx.ChartMaxMm = chartMaxMm;
    ctx.ChartMinMm = chartMinMm;
    return ctx;
}

TEST(ChartHistory, StartsAtZeroAndShiftsOnePointPerPush) {
    ChartHistory history;
    for (double v : history.values()) {
        ASSERT_EQ(v, 0.0);
    }
    history.Push({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(history.At(99, 0), 1.0);
    EXPECT_EQ(history.At(99, 6), 7.0);
    EXPECT_EQ(history.At(98, 0), 0.0);
    // Point 99 is the newest, and it starts at index 99 × 7 = 693 of the 700 values.
    EXPECT_EQ(history.values()[693], 1.0); // the newest point is the last seven values

    history.Push({10, 20, 30, 40, 50, 60, 70});
    EXPECT_EQ(history.At(98, 2), 3.0);
    EXPECT_EQ(history.At(99, 2), 30.0);
}

TEST(ChartHistory, OldestPointDropsAfterHundredPushes) {
    ChartHistory history;
    for (int i = 1; i <= 101; ++i) {
        const double v = i;
        history.Push({v, v, v, v, v, v, v});
    }
    // The 101st push shifted point 1 out, so the oldest slot now holds point 2.
    EXPECT_EQ(history.At(0, 0), 2.0); // point 1 dropped
    EXPECT_EQ(history.At(0, 6), 2.0);
    EXPECT_EQ(history.At(99, 3), 101.0);
}

TEST(StripChartZoom, RangeAroundTheSetpoint) {
    struct Case {
        const char* what;
        EvalContext ctx;
        std::int32_t value;
        ZoomRangeUm range;
    };
    const EvalContext equal = Limits(10000, 1000, 1000, 20, 0);
    const EvalContext upperWider = Limits(10000, 2000, 1000, 20, 0);
    const EvalContext lowerWider = Limits(10000, 1000, 2000, 20, 0);
    // With equal bands of 1000 µm, a value within ±2 bands gets a span of ±2 bands; beyond that
    // the span is ±4 bands. Past 4 bands, the far side stays at 4 bands and the near side stops at
    // 5, however far the value is. With one band wider, that band's width is the unit, and past 4
    // bands the near side goes to the chart limit instead; e.g. 20000 gives 2000 to 20000.
    const std::vector<Case> cases{
        // Equal bands take the lower-band rules.
        {"equal, inside two bands", equal, 10500, {8000, 12000}},
        {"equal, on two bands", equal, 12000, {8000, 12000}},
        {"equal, beyond two bands", equal, 13000, {6000, 14000}},
        {"equal, beyond four bands above", equal, 15000, {6000, 15000}},
        {"equal, beyond four bands below", equal, 2000, {5000, 14000}},
        {"equal, far beyond still one band more", equal, 100000, {6000, 15000}},
        {"upper wider, inside", upperWider, 12000, {6000, 14000}},
        {"upper wider, above four bands", upperWider, 20000, {2000, 20000}},
        {"upper wider, below four bands", upperWider, 1000, {0, 18000}},
        {"upper wider, between two and four bands", upperWider, 15000, {2000, 18000}},
        {"lower wider, above four bands", lowerWider, 19000, {2000, 20000}},
        {"lower wider, below four bands", lowerWider, 1000, {0, 18000}},
        {"no tolerance: the full chart range", Limits(10000, 0, 0), 10000, {0, 20000}},
        {"inverted limits: the full chart range", Limits(10000, -100, -100), 10000, {0, 20000}},
    };
    // Zero or inverted tolerance leaves the whole chart range: 0 to 20 mm becomes 0 to 20000 µm.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComputeZoomRange(c.ctx, c.value), c.range);
    }
}

TEST(StripChartZoom, BoundsBeyondThirtyTwoBitsSaturate) {
    EvalContext ctx;
    ctx.ReferenceUm = 0;
    ctx.UpperLimitUm = std::numeric_limits<std::int32_t>::max();
    ctx.LowerLimitUm = std::numeric_limits<std::int32_t>::min();
    // With the limits at the int32 extremes, the band arithmetic exceeds 32 bits, and the bounds
    // must clamp to those extremes.
    const ZoomRangeUm zoom = ComputeZoomRange(ctx, 0);
    EXPECT_EQ(zoom.topUm, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(zoom.bottomUm, std::numeric_limits<std::int32_t>::min());
}

TEST(StripChart, SelectedValueByAnalogOutMode) {
    struct Case {
        std::uint32_t mode;
        std::int32_t holdB;
        std::int32_t selected;
    };
    // measured 5000, hold A 6000; chart maximum 20 mm.
    const std::vector<Case> cases{
        {0, 7000, 5000}, {1, 7000, 6000}, {2, 7000, 7000}, {3, 7000, 7000}, {4, 7000, 5000},
        {9, 7000, 5000}, {2, 19, 1},      {3, 19, 1},      {2, 20, 20},     {0, 19, 5000},
    };
    // Modes 0, 4 and 9 select the measured value, mode 1 selects hold A, and modes 2 and 3 select
    // hold B. With the chart maximum at 20, a hold B of 19 gives 1 in modes 2 and 3 while 20 gives
    // 20; mode 0 ignores hold B.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " hold B " << c.holdB);
        const ChartSample sample{c.mode, 5000, 6000, c.holdB, 0, 0};
        EXPECT_EQ(SelectedValueUm(sample, 20), c.selected);
    }
}

TEST(StripChart, NewPointCarriesTheSevenTraces) {
    const EvalContext ctx = Limits(10000, 1000, 500);
    const ChartSample sample{1, 10250, -750, 0, 1200, 3400};
    // Mode 1 selects hold A, so the selected trace is -0.75 mm. Values in µm become mm (10250 →
    // 10.25), the limits are the setpoint plus or minus the offsets, and the positions stay raw.
    const ChartPoint p = MakeChartPoint(sample, ctx);
    EXPECT_EQ(p, (ChartPoint{10.0, 10.25, -0.75, 11.0, 9.5, 1200, 3400}));
}

TEST(StripChart, PixelViewShowsOnlyPositions) {
    ChartHistory history;
    const StripChartView view = DrawStripChart(history, {0, 10000, 0, 0, 1200, 3400},
                                               Limits(10000, 1000, 1000), {.pixelView = true});
    EXPECT_EQ(view.axis.min, 0.0);
    EXPECT_EQ(view.axis.max, 4096.0);
    EXPECT_EQ(view.axis.label, "Meas.-Value / [pixel]");
    EXPECT_EQ(view.axis.decimals, 0);
    // pointsPerScreen is 101, although each trace holds the 100 history values.
    EXPECT_EQ(view.pointsPerScreen, 101U);
    const std::vector<bool> visible{false, false, false, false, false, true, true};
    const std::vector<Colour> colours{kBlack,     kRed,       kRed, kDarkGreen,
                                      kDarkGreen, kDarkGreen, kBlue};
    for (std::size_t t = 0; t < kChartTraces; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(view.traces[t].visible, visible[t]);
        EXPECT_EQ(view.traces[t].colour, colours[t]);
        ASSERT_EQ(view.traces[t].values.size(), 100U);
    }
    // The new sample was pushed before drawing, so it is the newest value while the oldest slot is
    // still zero.
    EXPECT_EQ(view.traces[5].values.back(), 1200.0);
    EXPECT_EQ(view.traces[6].values.back(), 3400.0);
    EXPECT_EQ(view.traces[6].values.front(), 0.0);
}

TEST(StripChart, MillimetreAxisIsTheChartRangeWithoutZoomAndTheZoomRangeWithIt) {
    struct Case {
        bool zoom;
        std::int32_t value;
        double min, max;
    };
    // Without zoom, the axis is the chart range of 3 to 17 mm whatever the value, even int32 max
    // or a negative value. With zoom, it is the zoom range in mm, as in the equal-band cases.
    const std::vector<Case> cases{
        {false, 10500, 3.0, 17.0},  {false, std::numeric_limits<std::int32_t>::max(), 3.0, 17.0},
        {false, -50000, 3.0, 17.0}, {true, 10500, 8.0, 12.0},
        {true, 13000, 6.0, 14.0},   {true, 15000, 6.0, 15.0},
        {true, 2000, 5.0, 14.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " value " << c.value);
        ChartHistory history;
        const StripChartView view =
            DrawStripChart(history, {0, c.value, 0, 0, 0, 0}, Limits(10000, 1000, 1000, 17, 3),
                           {.pixelView = false, .zoom = c.zoom, .mmAxisDecimals = 2});
        EXPECT_DOUBLE_EQ(view.axis.min, c.min);
        EXPECT_DOUBLE_EQ(view.axis.max, c.max);
        EXPECT_EQ(view.axis.label, "Meas.-Value / [mm]");
        EXPECT_EQ(view.axis.decimals, 2);
        for (std::size_t t = 0; t < kChartTraces; ++t) {
            EXPECT_EQ(view.traces[t].visible, t < 5);
        }
    }
}

TEST(StripChart, UpperWiderZoomFallsBackToTheChartMaximum) {
    ChartHistory history;
    const StripChartView view = DrawStripChart(history, {0, 20000, 0, 0, 0, 0},
                                               Limits(10000, 2000, 1000, 25, 0), {.zoom = true});
    EXPECT_DOUBLE_EQ(view.axis.min, 2.0);
    EXPECT_DOUBLE_EQ(view.axis.max, 25.0);
}

TEST(StripChart, IdleViewShowsTheHistoryOnTheChosenAxisWithoutAPoint) {
    ChartHistory history;
    history.Push({10.0, 10.5, 10.5, 11.0, 9.0, 1500, 3000});
    // This copy is kept to show that ViewStripChart leaves the history untouched.
    const ChartHistory before = history;
    const EvalContext ctx = Limits(10000, 1000, 1000, 17, 3);
    struct Case {
        ChartViewSettings settings;
        double min, max;
        std::string_view label;
        std::size_t firstVisible; // traces from here on are shown ...
        std::size_t lastVisible;  // ... up to here
    };
    const std::vector<Case> cases{
        {{.pixelView = true, .zoom = true}, 0.0, 4096.0, "Meas.-Value / [pixel]", 5, 6},
        {{.pixelView = false, .zoom = false}, 3.0, 17.0, "Meas.-Value / [mm]", 0, 4},
        {{.pixelView = false, .zoom = true}, 8.0, 12.0, "Meas.-Value / [mm]", 0, 4},
    };
    // In pixel view, zoom has no effect on the 0 to 4096 axis. In mm with zoom, the value 10500
    // gives 8 to 12 mm.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.pixelView ? "pixel" : c.settings.zoom ? "mm, zoom" : "mm");
        const StripChartView view = ViewStripChart(history, ctx, 10500, c.settings);
        EXPECT_DOUBLE_EQ(view.axis.min, c.min);
        EXPECT_DOUBLE_EQ(view.axis.max, c.max);
        EXPECT_EQ(view.axis.label, c.label);
        for (std::size_t t = 0; t < kChartTraces; ++t) {
            EXPECT_EQ(view.traces[t].visible, t >= c.firstVisible && t <= c.lastVisible);
            // Only the one pushed point is nonzero. The newest slot matches the history and the
            // slot before it is still zero, so no point was added.
            EXPECT_EQ(view.traces[t].values[99], history.At(99, t));
            EXPECT_EQ(view.traces[t].values[98], 0.0);
        }
    }
    EXPECT_EQ(history.values(), before.values());
}

TEST(StripChart, FrameShownSetsTheMillimetreRangeAndLeavesThePixelAxis) {
    const EvalContext ctx = Limits(10000, 1000, 1000, 17, 3);
    const ChartAxis mm = AxisAfterFrameShown(ctx, {.zoom = true, .mmAxisDecimals = 1});
    EXPECT_EQ(mm.min, 0.0); // from 0, not the chart minimum, and unzoomed until the next cycle
    EXPECT_EQ(mm.max, 17.0);
    EXPECT_EQ(mm.label, "Meas.-Value / [mm]");
    EXPECT_EQ(mm.decimals, 1);
    const ChartAxis pixel = AxisAfterFrameShown(ctx, {.pixelView = true});
    EXPECT_EQ(pixel.max, 4096.0);
    EXPECT_EQ(pixel.label, "Meas.-Value / [pixel]");
}

// The main window's cycle: evaluation writes the hold value, then the chart takes its limits
// from the current frame before it draws.
TEST(StripChart, MainWindowCycleWithHoldValueA) {
    auto frame = params::ParameterFrame::StartValues();
    frame.Set(CommonField::AnalogOutMode, 1);
    frame.Set(CommonField::SetpointUm, 12000);
    const auto master = calib::CalibrationRecord::StartValues();
    const auto slave = calib::CalibrationRecord::StartValues();
    EvalContext ctx; // limits still those of an earlier frame
    UpdateEvalRange(ctx, 1, master, slave);
    auto meas = test::MakeMeasurementFrame(
        {.masterPos = 10, .slavePos = 20, .measValueUm = 5000, .holdValueAUm = 12345});
    ShowMeasurement(frame, meas, ctx);
    ChartHistory history;
    const StripChartView view =
        UpdateStripChart(ctx, history, frame, meas, master, slave, {.zoom = false});
    // ReferenceUm comes from the frame's setpoint, even though ctx started with an earlier frame's
    // limits. The limit traces then land at 13 and 11 mm.
    EXPECT_EQ(ctx.ReferenceUm, 12000);
    EXPECT_EQ(view.traces[0].values.back(), 12.0);
    // With mode 1, both the measured and selected traces read hold A, 12345 µm, after
    // ShowMeasurement.
    EXPECT_EQ(view.traces[1].values.back(), 12.345);
    EXPECT_EQ(view.traces[2].values.back(), 12.345);
    EXPECT_EQ(view.traces[3].values.back(), 13.0);
    EXPECT_EQ(view.traces[4].values.back(), 11.0);
    // The positions pass through raw: 10 and 20.
    EXPECT_EQ(view.traces[5].values.back(), 10.0);
    EXPECT_EQ(view.traces[6].values.back(), 20.0);
    EXPECT_DOUBLE_EQ(view.axis.max, 7.0); // MASTER absolute: (6400 + 1000) / 1000
}

} // namespace
} // namespace korvo::measure
