/*
 * Exercises the measurement evaluation. UpdateEvalRange picks the evaluation range and label from
 * the mode and the two calibration records. UpdateLimits then turns setpoint and tolerances into
 * limits in the same EvalContext, and ShowMeasurement reads those limits to build the view of one
 * measurement frame. The fixture's Refresh runs the two updates in that order, because in
 * sensor-word modes the limits scale with the range the first call stored. ComputeChartRange and
 * ComputeCursorWords are checked directly from tabled inputs, and several cases push values to the
 * ends of the 32-bit range to pin down saturation and signedness.
 */
#include "calib/calibration_record.h"
#include "measure/chart_range.h"
#include "measure/eval_context.h"
#include "measure/show_measurement.h"
#include "params/parameter_frame.h"
#include "support/measurement_frame_builder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string_view>
#include <vector>

namespace korvo::measure {
namespace {

using params::CommonField;
using params::ParameterFrame;
using params::Sensor;
using params::SensorField;
using test::MakeMeasurementFrame;

// Starts from the start-up calibration values so that records built here differ only in their
// range.
calib::CalibrationRecord WithRange(std::int32_t rangeUm) {
    auto record = calib::CalibrationRecord::StartValues();
    record.SetRangeUm(rangeUm);
    return record;
}

// Setpoint 10000 µm, both tolerances 1000 µm, hardware mode 0: the start-up frame.
class EvaluationTest : public ::testing::Test {
  protected:
    // Rebuilt for each test; setting its fields is how a test chooses modes, tolerances and
    // setpoint before calling Refresh.
    ParameterFrame frame = ParameterFrame::StartValues();
    calib::CalibrationRecord master = WithRange(6400);
    calib::CalibrationRecord slave = WithRange(6400);
    // Written only by the Update calls; ShowMeasurement reads the limits, ranges and chart bounds
    // stored here.
    EvalContext ctx;

    // The word matters only when the hardware mode takes tolerances from the sensor; with the
    // default 0 such a mode gives a zero tolerance, since 6400 × 0 / 2048 = 0.
    void Refresh(std::uint16_t hwToleranceWord = 0) {
        const std::uint32_t mode = frame.Get(CommonField::EvalMode);
        // Must run before UpdateLimits, which in sensor-word modes scales the word by the range
        // stored here.
        UpdateEvalRange(ctx, mode, master, slave);
        UpdateLimits(ctx, mode, frame, hwToleranceWord, master, slave);
    }
};

// Modes 2 to 5 add both ranges, 6400 + 5000 = 11400; only CENTER and DIFF also copy the two ranges
// into the centre fields, and unknown modes such as 6 and 0xFFFF fall back to the MASTER range and
// label.
TEST_F(EvaluationTest, RangeAndLabelFollowTheEvaluationMode) {
    master = WithRange(6400);
    slave = WithRange(5000);
    struct Case {
        std::uint32_t mode;
        std::int32_t rangeUm;
        std::string_view label;
        bool centreCopies;
    };
    const std::vector<Case> cases{
        {0, 5000, "EM: SLAVE", false},  {1, 6400, "EM: MASTER", false},
        {2, 11400, "EM: WIDTH", false}, {3, 11400, "EM: CENTER", true},
        {4, 11400, "EM: DIFF", true},   {5, 11400, "EM: DIAM", false},
        {6, 6400, "EM: MASTER", false}, {0xFFFF, 6400, "EM: MASTER", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new context per case, so the zero expected for the centre fields shows nothing was
        // written rather than what an earlier CENTER or DIFF case left.
        EvalContext fresh;
        // The returned label is the status text for the mode, checked alongside the range it sets.
        EXPECT_EQ(UpdateEvalRange(fresh, c.mode, master, slave), c.label);
        EXPECT_EQ(fresh.EvalRangeUm, c.rangeUm);
        EXPECT_EQ(fresh.CenterMasterRangeUm, c.centreCopies ? 6400 : 0);
        EXPECT_EQ(fresh.CenterSlaveRangeUm, c.centreCopies ? 5000 : 0);
    }
}

// INT32_MAX + 1000 would wrap to a negative range; the combined range is clamped to INT32_MAX
// instead.
TEST_F(EvaluationTest, CombinedRangeOfHostileRecordsSaturatesInsteadOfWrapping) {
    master = WithRange(std::numeric_limits<std::int32_t>::max());
    slave = WithRange(1000);
    UpdateEvalRange(ctx, 2, master, slave);
    EXPECT_EQ(ctx.EvalRangeUm, std::numeric_limits<std::int32_t>::max());
}

TEST_F(EvaluationTest, TolerancesComeFromFrameOrFromSensorWord) {
    struct Case {
        std::uint32_t hardwareMode;
        std::uint32_t evalMode;
        std::int32_t masterRange;
        std::int32_t slaveRange;
        std::uint16_t word;
        std::int32_t upper;
        std::int32_t lower;
        bool inputsUsable;
    };
    // Hardware modes 0 and 2 take the frame's tolerances and report the inputs usable; modes 1, 3
    // and 4 apply one word-derived tolerance on both sides of the setpoint and report them
    // unusable. A negative range gives a negative tolerance, so the upper limit 10000 − 3 = 9997
    // ends below the lower limit 10003.
    const std::vector<Case> cases{
        // Frame tolerances 2000 up / 500 down.
        {0, 1, 6400, 6400, 512, 12000, 9500, true},
        {2, 4, 6400, 6400, 512, 12000, 9500, true},
        // Sensor word: range × word / 2048, halved beyond WIDTH.
        {3, 4, 6400, 6400, 512, 11600, 8400, false}, // 12800 × 512 / 2048 / 2 = 1600
        {1, 1, 6400, 6400, 512, 11600, 8400, false}, // 6400 × 512 / 2048 = 1600
        {4, 2, 6400, 6400, 512, 13200, 6800, false}, // WIDTH is not halved
        {3, 5, 6400, 6400, 512, 11600, 8400, false},
        {1, 1, 6400, 6400, 1, 10003, 9997, false},  // 3.125 truncated
        {1, 1, -6401, 6400, 1, 9997, 10003, false}, // truncated toward zero: -3
        {1, 1, 0, 0, 2048, 10000, 10000, false},
    };
    frame.Set(CommonField::UpperToleranceUm, 2000);
    frame.Set(CommonField::LowerToleranceUm, 500);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hw " << c.hardwareMode << " eval " << c.evalMode);
        frame.Set(CommonField::HardwareMode, c.hardwareMode);
        frame.Set(CommonField::EvalMode, c.evalMode);
        master = WithRange(c.masterRange);
        slave = WithRange(c.slaveRange);
        EvalContext fresh;
        // Mirrors Refresh but passes the case's mode directly, so the range for the word modes
        // matches that mode.
        UpdateEvalRange(fresh, c.evalMode, master, slave);
        const LimitsUpdate update = UpdateLimits(fresh, c.evalMode, frame, c.word, master, slave);
        // The reference is the setpoint in every case; only the tolerances change.
        EXPECT_EQ(fresh.ReferenceUm, 10000);
        EXPECT_EQ(fresh.UpperLimitUm, c.upper);
        EXPECT_EQ(fresh.LowerLimitUm, c.lower);
        EXPECT_EQ(update.toleranceInputsUsable, c.inputsUsable);
    }
}

TEST_F(EvaluationTest, NegativeSetpointFromTouchEntryKeepsItsSign) {
    // The frame keeps fields as uint32_t; -1000 is stored as 4294966296 and must be read back as
    // signed to give the reference -1000 and the limits -1000 ± 1000.
    frame.Set(CommonField::SetpointUm, static_cast<std::uint32_t>(-1000));
    Refresh();
    EXPECT_EQ(ctx.ReferenceUm, -1000);
    EXPECT_EQ(ctx.UpperLimitUm, 0);
    EXPECT_EQ(ctx.LowerLimitUm, -2000);
}

TEST_F(EvaluationTest, LimitsNearTheEndOfTheRangeSaturate) {
    // INT32_MAX + 1000 saturates to INT32_MAX, while the lower limit INT32_MAX − 1000 is still
    // exact.
    frame.Set(CommonField::SetpointUm, std::numeric_limits<std::int32_t>::max());
    Refresh();
    EXPECT_EQ(ctx.UpperLimitUm, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ctx.LowerLimitUm, std::numeric_limits<std::int32_t>::max() - 1000);

    frame.Set(CommonField::SetpointUm, static_cast<std::uint32_t>(-2'147'483'000));
    // Read as -1, this tolerance would give a lower limit of -2147483000 + 1 = -2147482999; the
    // expected INT32_MIN shows it is taken as a large unsigned tolerance and the difference
    // clamps.
    frame.Set(CommonField::LowerToleranceUm, 0xFFFFFFFF);
    Refresh();
    EXPECT_EQ(ctx.LowerLimitUm, std::numeric_limits<std::int32_t>::min());
}

// Inputs run mode, relative flag, setpoint, master range, slave range, master tolerance, slave
// tolerance; results are {max, min}. The absolute results for SLAVE, MASTER, WIDTH and DIAM match
// range / 1000 + 1 over 0: 5000 gives 6, 6400 gives 7 and 11400 gives 12. Unknown mode 9 matches
// MASTER, and CENTER gives the same in both setpoint modes.
TEST(ChartRange, EveryModeAndSetpointMode) {
    // S 10000, RM 6400, RS 5000, TM 3200, TS 2000.
    struct Case {
        std::uint32_t mode;
        bool relative;
        params::ChartRange expected;
    };
    const std::vector<Case> cases{
        {0, true, {14, 8}}, {0, false, {6, 0}},  {1, true, {14, 6}}, {1, false, {7, 0}},
        {2, true, {16, 3}}, {2, false, {12, 0}}, {3, true, {17, 4}}, {3, false, {17, 4}},
        {4, true, {17, 4}}, {4, false, {6, 0}},  {5, true, {14, 6}}, {5, false, {7, 0}},
        {9, true, {14, 6}}, {9, false, {7, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " relative " << c.relative);
        EXPECT_EQ(ComputeChartRange({c.mode, c.relative, 10000, 6400, 5000, 3200, 2000}),
                  c.expected);
    }
}

// The last two cases show that the absolute maximum reads the range as unsigned and adds beyond 32
// bits: -5000 reads as 4294962296, so / 1000 + 1 = 4294963, and 2 × 2147483647 = 4294967294 gives
// 4294968 instead of a wrapped value. The DIFF cases show a negative maximum of -1 is kept, while
// only the minimum is clamped.
TEST(ChartRange, EdgeCases) {
    struct Case {
        const char* what;
        ChartRangeInputs in;
        params::ChartRange expected;
    };
    const std::vector<Case> cases{
        {"SLAVE absolute ignores the setpoint", {0, false, 99999, 0, 6400, 0, 0}, {7, 0}},
        {"minimum below zero becomes zero", {0, true, 1000, 0, 6400, 0, 3000}, {5, 0}},
        {"division truncates toward zero", {4, false, 0, 0, 0, 0, 1500}, {-1, 0}},
        {"DIFF absolute minimum is negative and clamped", {4, false, 0, 0, 0, 0, 0}, {0, 0}},
        {"DIAM uses half the MASTER range", {5, true, 10000, 6401, 0, 0, 0}, {14, 6}},
        {"absolute single-sensor maximum is unsigned", {0, false, 0, 0, -5000, 0, 0}, {4294963, 0}},
        {"a sum beyond 32 bits does not wrap",
         {2, false, 0, 2'147'483'647, 2'147'483'647, 0, 0},
         {4294968, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComputeChartRange(c.in), c.expected);
    }
}

// MeasurementMode 0 gives the absolute chart: the fixture's slave range of 6400 yields 6400 / 1000
// + 1 = 7 over 0, as in the SLAVE absolute edge case.
TEST_F(EvaluationTest, ChartRangeEntersTheContext) {
    frame.Set(CommonField::EvalMode, 0);
    frame.Set(CommonField::MeasurementMode, 0);
    Refresh();
    EXPECT_EQ(ctx.ChartMaxMm, 7);
    EXPECT_EQ(ctx.ChartMinMm, 0);
}

// With the default limits of 10000 ± 1000, both limits count as inside, one micrometre beyond is
// red, and INT32_MIN is still judged red.
TEST_F(EvaluationTest, LampIsGreenOnTheLimitsAndRedBeyond) {
    Refresh();
    const std::vector<std::pair<std::int32_t, Colour>> cases{
        {11000, kDarkGreen}, {11001, kRed},       {9000, kDarkGreen},
        {8999, kRed},        {10000, kDarkGreen}, {std::numeric_limits<std::int32_t>::min(), kRed}};
    for (const auto& [value, colour] : cases) {
        SCOPED_TRACE(value);
        auto meas = MakeMeasurementFrame({.measValueUm = value});
        EXPECT_EQ(ShowMeasurement(frame, meas, ctx).lampColour, colour);
    }
}

// AnalogOutMode 1 and 2 write hold A or hold B into the frame's measured value before the view and
// the lamp use it, so 12000 lights red and 9500 green. Modes 0, 3 and 4 keep the measurement, and
// the hold values are shown unchanged in every mode.
TEST_F(EvaluationTest, AnalogOutModeReplacesTheMainValueInTheFrame) {
    Refresh();
    struct Case {
        std::uint32_t analogOutMode;
        std::int32_t shownUm;
        Colour lamp;
    };
    // Measured 10000 (in tolerance), hold A 12000 and hold B 9500.
    const std::vector<Case> cases{
        {0, 10000, kDarkGreen}, {1, 12000, kRed},       {2, 9500, kDarkGreen},
        {3, 10000, kDarkGreen}, {4, 10000, kDarkGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.analogOutMode);
        frame.Set(CommonField::AnalogOutMode, c.analogOutMode);
        // Rebuilt for each case because ShowMeasurement can overwrite the measured value in the
        // frame.
        auto meas = MakeMeasurementFrame(
            {.measValueUm = 10000, .holdValueAUm = 12000, .holdValueBUm = 9500});
        const MeasurementView view = ShowMeasurement(frame, meas, ctx);
        EXPECT_EQ(meas.MeasValueUm(), c.shownUm);
        EXPECT_DOUBLE_EQ(view.mainValueMm, c.shownUm / 1000.0);
        EXPECT_EQ(view.lampColour, c.lamp);
        EXPECT_DOUBLE_EQ(view.holdValueAMm, 12.0);
        EXPECT_DOUBLE_EQ(view.holdValueBMm, 9.5);
    }
}

TEST_F(EvaluationTest, NumbersAreShownWithTheirSignedness) {
    frame.Set(CommonField::UpperToleranceUm, 2500);
    frame.Set(CommonField::LowerToleranceUm, 750);
    Refresh();
    auto meas = MakeMeasurementFrame({.masterPos = 1200,
                                      .slavePos = 3000,
                                      .combinedPos = 4200,
                                      .measValueUm = -1500,
                                      .value28Um = 0xFFFFFFFF,
                                      .value32Um = 1234,
                                      .holdValueAUm = -1});
    const MeasurementView v = ShowMeasurement(frame, meas, ctx);
    EXPECT_EQ(v.masterPos, 1200);
    EXPECT_EQ(v.slavePos, 3000);
    EXPECT_EQ(v.combinedPos, 4200);
    EXPECT_DOUBLE_EQ(v.mainValueMm, -1.5);
    EXPECT_DOUBLE_EQ(v.value28Mm, 4294967.295);
    EXPECT_DOUBLE_EQ(v.value32Mm, 1.234);
    EXPECT_DOUBLE_EQ(v.upperToleranceMm, 2.5);
    EXPECT_DOUBLE_EQ(v.lowerToleranceMm, 0.75);
    EXPECT_DOUBLE_EQ(v.holdValueAMm, -0.001);
}

// Per sensor, VideoThdMode 0 shows the fixed threshold and modes 1 and 2 show the automatic one,
// each sensor independently.
TEST_F(EvaluationTest, PagesShowTheThresholdOfTheModeInUse) {
    frame.Set(Sensor::Master, SensorField::VideoThdFix, 30);
    frame.Set(Sensor::Master, SensorField::VideoThdAuto, 80);
    frame.Set(Sensor::Slave, SensorField::VideoThdFix, 20);
    frame.Set(Sensor::Slave, SensorField::VideoThdAuto, 70);
    struct Case {
        std::uint32_t masterMode, slaveMode;
        std::uint16_t masterShown, slaveShown;
    };
    const std::vector<Case> cases{{0, 0, 30, 20}, {1, 0, 80, 20}, {0, 1, 30, 70}, {2, 1, 80, 70}};
    for (const auto& c : cases) {
        frame.Set(Sensor::Master, SensorField::VideoThdMode, c.masterMode);
        frame.Set(Sensor::Slave, SensorField::VideoThdMode, c.slaveMode);
        auto meas = MakeMeasurementFrame({});
        const MeasurementView v = ShowMeasurement(frame, meas, ctx);
        EXPECT_EQ(v.masterThresholdPercent, c.masterShown);
        EXPECT_EQ(v.slaveThresholdPercent, c.slaveShown);
    }
}

TEST_F(EvaluationTest, LampComparesWithTheLimitsOfThePreviousUpdate) {
    frame.Set(CommonField::HardwareMode, 1);
    Refresh(/*hwToleranceWord=*/512); // MASTER: ±1600 around 10000
    auto meas = MakeMeasurementFrame({.measValueUm = 11500, .hwToleranceWord = 0});
    // The new word of 0 only takes effect at the next limits update.
    EXPECT_EQ(ShowMeasurement(frame, meas, ctx).lampColour, kDarkGreen);
    // The limits change only when UpdateLimits runs with the new word: 6400 × 0 / 2048 = 0 puts
    // both limits at 10000, so 11500 turns red.
    UpdateLimits(ctx, 1, frame, meas.HwToleranceWord(), master, slave);
    EXPECT_EQ(ShowMeasurement(frame, meas, ctx).lampColour, kRed);
}

// In DIAM (mode 5) the three words per sensor are edge 1, edge 2 and their midpoint, while other
// modes repeat the position three times. Words are kept within 1 to 4096, but the midpoint comes
// from the raw edges: 0 and 5000 become 1 and 4096, yet (0 + 5000) / 2 = 2500, and (1000 + 2001) /
// 2 truncates to 1500.
TEST(CursorWords, DiamMarksEdgesOnTheLineOthersThePosition) {
    struct Case {
        const char* what;
        std::uint32_t mode;
        test::MeasurementFields fields;
        CursorWords expected;
    };
    const std::vector<Case> cases{
        {"DIAM edges",
         5,
         {.masterEdge1 = 1000, .masterEdge2 = 2001, .slaveEdge1 = 300, .slaveEdge2 = 700},
         {1000, 2001, 1500, 300, 700, 500}},
        {"DIAM edge 0 and 5000 end on the line",
         5,
         {.masterEdge1 = 0, .masterEdge2 = 5000, .slaveEdge1 = 65535, .slaveEdge2 = 65535},
         {1, 4096, 2500, 4096, 4096, 4096}},
        {"positions in other modes",
         2,
         {.masterPos = 1200, .slavePos = 3400, .masterEdge1 = 7, .slaveEdge1 = 9},
         {1200, 1200, 1200, 3400, 3400, 3400}},
        {"no shadow", 0, {.masterPos = 0, .slavePos = 9000}, {1, 1, 1, 4096, 4096, 4096}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComputeCursorWords(c.mode, MakeMeasurementFrame(c.fields)), c.expected);
    }
}

// Cursor points sit at height 0.75 with x taken from the cursor words, so the master edges 0 and
// 5000 appear at 1 and 4096.
TEST_F(EvaluationTest, PositionCursorsStandAtThreeQuarters) {
    frame.Set(CommonField::EvalMode, 5);
    Refresh();
    auto meas = MakeMeasurementFrame(
        {.masterEdge1 = 0, .masterEdge2 = 5000, .slaveEdge1 = 100, .slaveEdge2 = 200});
    const MeasurementView v = ShowMeasurement(frame, meas, ctx);
    EXPECT_EQ(v.master.cursor1, (PlotPoint{1, 0.75}));
    EXPECT_EQ(v.master.cursor2, (PlotPoint{4096, 0.75}));
    EXPECT_EQ(v.slave.cursor1, (PlotPoint{100, 0.75}));
    EXPECT_EQ(v.slave.cursor2, (PlotPoint{200, 0.75}));
}

// Bars span heights 0.25 to 1.0 and x from 1 to 4096. Status 0 draws a full red bar only when the
// position is 0, status 1 reddens from the position to the end, and status 2 reddens outside the
// two edges. Any other status gives the full red bar followed by a grey bar that begins at the
// position.
TEST_F(EvaluationTest, SignalStateBarsPerLine) {
    Refresh();
    const PlotRect redAll{1, 0.25, 4096, 1.0, kRed};
    struct Case {
        const char* what;
        std::uint16_t status, pos, edge1, edge2;
        std::vector<PlotRect> bars;
    };
    const std::vector<Case> cases{
        {"state 0 without shadow", 0, 0, 0, 0, {redAll}},
        {"state 0 with shadow", 0, 100, 0, 0, {}},
        {"state 1", 1, 100, 0, 0, {{100, 0.25, 4096, 1.0, kRed}}},
        {"state 2", 2, 500, 300, 900, {{1, 0.25, 300, 1.0, kRed}, {900, 0.25, 4096, 1.0, kRed}}},
        {"other state", 7, 500, 0, 0, {redAll, {500, 0.25, 0, 1.0, kGrey}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sensors get the same inputs, so one expected list checks both lines.
        auto meas = MakeMeasurementFrame({.masterPos = c.pos,
                                          .slavePos = c.pos,
                                          .masterStatus = c.status,
                                          .slaveStatus = c.status,
                                          .masterEdge1 = c.edge1,
                                          .masterEdge2 = c.edge2,
                                          .slaveEdge1 = c.edge1,
                                          .slaveEdge2 = c.edge2});
        const MeasurementView v = ShowMeasurement(frame, meas, ctx);
        EXPECT_EQ(v.master.signalBars, c.bars);
        EXPECT_EQ(v.slave.signalBars, c.bars);
    }
}

// Distinct edges per sensor show that each line's status-2 bars are cut at its own edges: 30 and
// 40 for the slave, 10 for the master.
TEST_F(EvaluationTest, SlaveBarsUseTheSlaveEdges) {
    Refresh();
    auto meas = MakeMeasurementFrame({.masterStatus = 2,
                                      .slaveStatus = 2,
                                      .masterEdge1 = 10,
                                      .masterEdge2 = 20,
                                      .slaveEdge1 = 30,
                                      .slaveEdge2 = 40});
    const MeasurementView v = ShowMeasurement(frame, meas, ctx);
    ASSERT_EQ(v.slave.signalBars.size(), 2U);
    EXPECT_EQ(v.slave.signalBars[0].x2, 30);
    EXPECT_EQ(v.slave.signalBars[1].x1, 40);
    EXPECT_EQ(v.master.signalBars[0].x2, 10);
}

// In CENTER the frame's combined position is lowered, from 9000 to 8192 here, and the master teach
// marker stands at 4096 at height 0.75.
TEST_F(EvaluationTest, CentreLowersCombinedPositionForChartAndRecorderOnly) {
    frame.Set(CommonField::EvalMode, 3);
    Refresh();
    auto meas = MakeMeasurementFrame({.combinedPos = 9000});
    const MeasurementView v = ShowMeasurement(frame, meas, ctx);
    EXPECT_EQ(meas.CombinedPos(), 8192);
    EXPECT_EQ(v.combinedPos, 9000); // the number was shown before the teach band step
    EXPECT_EQ(v.master.teachMarker.position, (PlotPoint{4096, 0.75}));
}

// Modes 0, 1, 2 and 5 leave the frame's combined position at the received 9000.
TEST_F(EvaluationTest, OtherModesLeaveCombinedPositionAsReceived) {
    for (std::uint32_t mode : {0U, 1U, 2U, 5U}) {
        SCOPED_TRACE(mode);
        frame.Set(CommonField::EvalMode, mode);
        Refresh();
        auto meas = MakeMeasurementFrame({.combinedPos = 9000});
        ShowMeasurement(frame, meas, ctx);
        EXPECT_EQ(meas.CombinedPos(), 9000);
    }
}

} // namespace
} // namespace korvo::measure
