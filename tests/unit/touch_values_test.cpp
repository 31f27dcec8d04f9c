/*
 * Tests how one measurement frame becomes a TouchResultSet and how that set becomes a
 * TouchValueView. FillTouchResultSet copies frame fields and derives the shadow widths from edge
 * pairs. SelectResult and ChartSampleOf pick one of three results by the analog output mode and
 * store the choice back into the set. ShowTouchValues, given a parameter frame, an EvalContext and
 * a line pixel count, judges that result against the limits and converts micrometres to
 * millimetres. It also lays out cursors, evaluation bars, tolerance bands and teach markers.
 * Limits() and Frame() supply the shared 10 mm setpoint for every case.
 */
#include "measure/eval_context.h"
#include "params/parameter_frame.h"
#include "support/measurement_frame_builder.h"
#include "touch/touch_result_set.h"
#include "touch/touch_value_display.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace korvo::touch {
namespace {

using measure::BandHalfWidths;
using measure::EvalContext;
using measure::PlotRect;
using params::CommonField;
using params::ParameterFrame;
using params::Sensor;
using params::SensorField;
using test::MakeMeasurementFrame;
using test::MeasurementFields;

// Colour of an out-of-tolerance result and of the red evaluation bars.
constexpr measure::Colour kRed = 0xFF0000;
// Colour of the shadow bar drawn from a position over its width.
constexpr measure::Colour kGrey = 0xA0A0A0;

// Setpoint 10 mm, 1 mm either side.
EvalContext Limits() {
    // The 12800 µm evaluation range is the divisor for the band widths below: 1000 µm over 12800
    // µm on a 4096-pixel line gives 1000 × 4096 / 12800 = 320 px.
    EvalContext ctx;
    ctx.EvalRangeUm = 12800;
    ctx.ReferenceUm = 10000;
    ctx.UpperLimitUm = 11000;
    ctx.LowerLimitUm = 9000;
    return ctx;
}

ParameterFrame Frame(std::uint32_t evalMode = 1, std::uint32_t analogOut = 0,
                     std::uint32_t hardwareMode = 0) {
    // Only the mode words and the setpoint and tolerances are overridden. The lower tolerance of
    // 500 differs from the 1 mm lower limit in Limits(). That is why the bands come out at 320
    // plus and 160 minus while the lamps still judge against 9000 µm.
    ParameterFrame f = ParameterFrame::StartValues();
    f.Set(CommonField::EvalMode, evalMode);
    f.Set(CommonField::AnalogOutMode, analogOut);
    f.Set(CommonField::HardwareMode, hardwareMode);
    f.Set(CommonField::SetpointUm, 10000);
    f.Set(CommonField::UpperToleranceUm, 1000);
    f.Set(CommonField::LowerToleranceUm, 500);
    return f;
}

// Master width is 1300 - 1100 = 200. The slave edges run backwards (2400, then 2200) and give 0,
// not a negative or wrapped width. value28Um of 4000000000 is above the int32 range and must come
// through unsigned. combinedPos has no place in the set.
TEST(TouchResultSet, FilledFromTheFieldsTheMainWindowShowsInTheSamePlaces) {
    const TouchResultSet set = FillTouchResultSet(MakeMeasurementFrame({
        .masterPos = 1200,
        .slavePos = 2300,
        .combinedPos = 3500,
        .measValueUm = -2500,
        .masterStatus = 2,
        .slaveStatus = 1,
        .value28Um = 4000000000u,
        .value32Um = 7,
        .holdValueAUm = -1,
        .holdValueBUm = 123456,
        .masterEdge1 = 1100,
        .masterEdge2 = 1300,
        .slaveEdge1 = 2400, // edges out of order: no shadow between them
        .slaveEdge2 = 2200,
    }));
    const TouchResultSet expected{.evaluatedUm = -2500,
                                  .altResult1Um = -1,
                                  .altResult2Um = 123456,
                                  .sensorValue1Um = 4000000000u,
                                  .sensorValue2Um = 7,
                                  .masterPos = 1200,
                                  .slavePos = 2300,
                                  .masterState = 2,
                                  .slaveState = 1,
                                  .masterWidth = 200,
                                  .slaveWidth = 0};
    EXPECT_EQ(set, expected);
}

TEST(TouchResultSet, AnalogOutModeSelectsAndStoresTheResult) {
    struct Case {
        std::uint32_t mode;
        std::int32_t expected;
    };
    // Mode 0 picks evaluatedUm, 1 picks altResult1Um and 2 picks altResult2Um, while 3 and 9 fall
    // back to evaluatedUm. The set is rebuilt each pass because SelectResult overwrites
    // evaluatedUm.
    for (const Case c : {Case{0, 100}, Case{1, 200}, Case{2, 300}, Case{3, 100}, Case{9, 100}}) {
        SCOPED_TRACE(c.mode);
        TouchResultSet set{.evaluatedUm = 100, .altResult1Um = 200, .altResult2Um = 300};
        EXPECT_EQ(SelectResult(set, c.mode), c.expected);
        EXPECT_EQ(set.evaluatedUm, c.expected);
        // The chart's measured-value trace follows the stored result.
        EXPECT_EQ(ChartSampleOf(set, c.mode).measValueUm, c.expected);
    }
}

TEST(TouchValueDisplay, LimitsAreInTolerance) {
    struct Case {
        std::int32_t valueUm;
        ToleranceLamps lamps;
        measure::Colour colour;
    };
    // Both limits are inclusive: 11000 and 9000 are in tolerance and green (0x008000), while one
    // micrometre past either side turns red with the matching lamp.
    const std::vector<Case> cases{
        {11000, {.ok = true}, 0x008000}, {11001, {.high = true}, kRed},
        {9000, {.ok = true}, 0x008000},  {8999, {.low = true}, kRed},
        {-5, {.low = true}, kRed}, // signed: a negative result is below, not a huge one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valueUm);
        TouchResultSet set{.evaluatedUm = c.valueUm};
        const TouchValueView v =
            ShowTouchValues(set, Frame(), MakeMeasurementFrame({}), Limits(), 4096);
        EXPECT_EQ(v.lamps, c.lamps);
        EXPECT_EQ(v.resultColour, c.colour);
    }
}

TEST(TouchValueDisplay, AnalogOutModeTwoIsWhatTheLampsJudge) {
    // With analog output mode 2, the lamps judge altResult2Um (12000) against the 11000 upper
    // limit. The last check shows ShowTouchValues writes that choice into the caller's set.
    TouchResultSet set{.evaluatedUm = 10000, .altResult1Um = 10000, .altResult2Um = 12000};
    const TouchValueView v =
        ShowTouchValues(set, Frame(1, 2), MakeMeasurementFrame({}), Limits(), 4096);
    EXPECT_EQ(v.selectedUm, 12000);
    EXPECT_DOUBLE_EQ(v.selectedMm, 12.0);
    EXPECT_EQ(v.lamps, (ToleranceLamps{.high = true}));
    EXPECT_EQ(set.evaluatedUm, 12000);
}

TEST(TouchValueDisplay, NumbersInMillimetres) {
    TouchResultSet set = FillTouchResultSet(MakeMeasurementFrame({.masterPos = 11,
                                                                  .slavePos = 22,
                                                                  .combinedPos = 33,
                                                                  .measValueUm = -1500,
                                                                  .value28Um = 3000000000u,
                                                                  .value32Um = 250,
                                                                  .holdValueAUm = -20,
                                                                  .holdValueBUm = 40}));
    // Millimetres are signed micrometres / 1000, so -1500 becomes -1.5 and -20 becomes -0.02. The
    // unsigned 3000000000 gives 3000000.0. word1 to word3 come from the frame's masterPos,
    // slavePos and combinedPos fields.
    const TouchValueView v = ShowTouchValues(
        set, Frame(), MakeMeasurementFrame({.masterPos = 11, .slavePos = 22, .combinedPos = 33}),
        Limits(), 4096);
    EXPECT_DOUBLE_EQ(v.selectedMm, -1.5);
    EXPECT_DOUBLE_EQ(v.setpointMm, 10.0);
    EXPECT_DOUBLE_EQ(v.tolerancePlusMm, 1.0);
    EXPECT_DOUBLE_EQ(v.toleranceMinusMm, 0.5);
    EXPECT_DOUBLE_EQ(v.altResult1Mm, -0.02);
    EXPECT_DOUBLE_EQ(v.altResult2Mm, 0.04);
    EXPECT_DOUBLE_EQ(v.sensorValue1Mm, 3000000.0);
    EXPECT_DOUBLE_EQ(v.sensorValue2Mm, 0.25);
    EXPECT_EQ(v.word1, 11);
    EXPECT_EQ(v.word2, 22);
    EXPECT_EQ(v.word3, 33);
}

// Half-widths are tolerance × pixelCount / range. In MASTER mode, 1000 × 4096 / 12800 = 320 and
// 500 gives 160. CENTER and DIFF size the plus side over the 6400 MASTER range (1000 × 4096 / 6400
// = 640) and the minus side over the 3200 SLAVE range (500 × 4096 / 3200 = 640). A 2048 line
// halves both. With hardware modes 1 and 3, hwToleranceWord sets both sides: 512 stays 512 on a
// 2048 line, and 100 gives 200 in CENTER on 4096.
TEST(TouchValueDisplay, ToleranceWidthsInPixels) {
    struct Case {
        const char* what;
        std::uint32_t evalMode;
        std::uint32_t hardwareMode;
        std::uint16_t pixelCount;
        std::uint16_t hwWord;
        std::optional<BandHalfWidths> expected;
    };
    // Ranges: mode 12800, MASTER 6400, SLAVE 3200; tolerances 1000 plus, 500 minus.
    const std::vector<Case> cases{
        {"MASTER mode, range of the mode", 1, 0, 4096, 0, BandHalfWidths{320, 160}},
        {"hardware mode 2 like 0", 0, 2, 4096, 0, BandHalfWidths{320, 160}},
        {"CENTER: plus by MASTER, minus by SLAVE range", 3, 0, 4096, 0, BandHalfWidths{640, 640}},
        {"DIFF likewise", 4, 0, 4096, 0, BandHalfWidths{640, 640}},
        {"shorter line", 3, 0, 2048, 0, BandHalfWidths{320, 320}},
        {"sensor word", 1, 1, 2048, 512, BandHalfWidths{512, 512}},
        {"sensor word in CENTER", 3, 3, 4096, 100, BandHalfWidths{200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EvalContext ctx = Limits();
        // The centre ranges are only set here; the next test leaves them unset and gets no band.
        ctx.CenterMasterRangeUm = 6400;
        ctx.CenterSlaveRangeUm = 3200;
        TouchResultSet set;
        const TouchValueView v =
            ShowTouchValues(set, Frame(c.evalMode, 0, c.hardwareMode),
                            MakeMeasurementFrame({.hwToleranceWord = c.hwWord}), ctx, c.pixelCount);
        EXPECT_EQ(v.bandPx, c.expected);
    }
}

// EvalMode 3 with the centre ranges as Limits() leaves them gives no half-widths and no bands on
// either graph.
TEST(TouchValueDisplay, CentreRangesNotYetKnownDrawNoBand) {
    TouchResultSet set;
    const TouchValueView v =
        ShowTouchValues(set, Frame(3), MakeMeasurementFrame({}), Limits(), 4096);
    EXPECT_EQ(v.bandPx, std::nullopt);
    EXPECT_TRUE(v.master.bands.empty());
    EXPECT_TRUE(v.slave.bands.empty());
}

TEST(TouchValueDisplay, CursorStaysOnTheLine) {
    struct Case {
        std::uint16_t pos;
        std::uint16_t pixelCount;
        double expected;
    };
    // Cursor x is the position clamped to 1..pixelCount: 0 becomes 1, 5000 becomes 4096, and 3000
    // on a 2048 line becomes 2048. y is always 0.75.
    for (const Case c : {Case{0, 4096, 1}, Case{1, 4096, 1}, Case{4096, 4096, 4096},
                         Case{5000, 4096, 4096}, Case{3000, 2048, 2048}, Case{700, 2048, 700}}) {
        SCOPED_TRACE(testing::Message() << c.pos << " of " << c.pixelCount);
        TouchResultSet set{.masterPos = c.pos, .slavePos = c.pos};
        const TouchValueView v =
            ShowTouchValues(set, Frame(), MakeMeasurementFrame({}), Limits(), c.pixelCount);
        EXPECT_EQ(v.master.cursor, (measure::PlotPoint{c.expected, 0.75}));
        EXPECT_EQ(v.slave.cursor, (measure::PlotPoint{c.expected, 0.75}));
    }
}

TEST(TouchValueDisplay, EvaluationBarsByState) {
    // Evaluation bars span y 0.25 to 1.0; only x and colour vary.
    auto bar = [](double x1, double x2, measure::Colour colour) {
        return PlotRect{x1, 0.25, x2, 1.0, colour};
    };
    struct Case {
        const char* what;
        std::uint16_t state;
        std::uint16_t pos;
        std::vector<PlotRect> expected;
    };
    // State 0 at position 0 draws a red bar over the whole line (1..2048), while state 0 at a
    // nonzero position draws nothing. State 1 draws red from the position to the line end. State 2
    // or above draws the full red bar plus a grey shadow bar from pos to pos + width (600..650).
    const std::vector<Case> cases{
        {"0 without a shadow", 0, 0, {bar(1, 2048, kRed)}},
        {"0 with a shadow", 0, 600, {}},
        {"1", 1, 600, {bar(600, 2048, kRed)}},
        {"2", 2, 600, {bar(1, 2048, kRed), bar(600, 650, kGrey)}},
        {"above 2", 7, 600, {bar(1, 2048, kRed), bar(600, 650, kGrey)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchResultSet set{.masterPos = c.pos, .masterState = c.state, .masterWidth = 50};
        const TouchValueView v =
            ShowTouchValues(set, Frame(), MakeMeasurementFrame({}), Limits(), 2048);
        EXPECT_EQ(v.master.bars, c.expected);
    }
}

TEST(TouchValueDisplay, BandOnTheTouchGraphs) {
    // The teach values (1000 MASTER, 1200 SLAVE) are where the WIDTH markers sit when both states
    // are set.
    auto frameWithTeach = [](std::uint32_t mode) {
        ParameterFrame f = Frame(mode);
        f.Set(Sensor::Master, SensorField::TeachValuePix, 1000);
        f.Set(Sensor::Slave, SensorField::TeachValuePix, 1200);
        return f;
    };
    {
        // EvalMode 5 draws no band on either graph and leaves both markers default-constructed.
        SCOPED_TRACE("DIAM draws nothing and leaves the marker");
        TouchResultSet set{.masterPos = 900, .slavePos = 1100, .masterState = 2, .slaveState = 2};
        const TouchValueView v =
            ShowTouchValues(set, frameWithTeach(5), MakeMeasurementFrame({}), Limits(), 4096);
        EXPECT_TRUE(v.master.bands.empty() && v.slave.bands.empty());
        EXPECT_EQ(v.master.setpointMarker, measure::TeachMarker{});
        EXPECT_EQ(v.slave.setpointMarker, measure::TeachMarker{});
    }
    {
        SCOPED_TRACE("WIDTH with both states set centres on the shadow");
        TouchResultSet set{.masterPos = 900, .slavePos = 1100, .masterState = 2, .slaveState = 3};
        const TouchValueView v =
            ShowTouchValues(set, frameWithTeach(2), MakeMeasurementFrame({}), Limits(), 4096);
        // h = ((1000 + 1200) - (900 + 1100)) / 2 = 100; widths 320 / 160 by the range 12800.
        EXPECT_EQ(v.master.setpointMarker.position, (measure::PlotPoint{1000, 0.25}));
        // The green band runs from 1000 - 320 to 1000 + 160, so the plus half-width lies left of x
        // 1000. It spans y 0 to 0.35.
        EXPECT_EQ(v.master.bands, (std::vector<PlotRect>{{680, 0.0, 1160, 0.35, 0x00FF00}}));
        EXPECT_EQ(v.slave.setpointMarker.position, (measure::PlotPoint{1200, 0.25}));
    }
    {
        SCOPED_TRACE("WIDTH with a state 0 marks the clamped positions");
        TouchResultSet set{.masterPos = 0, .slavePos = 1100, .masterState = 0, .slaveState = 2};
        const TouchValueView v =
            ShowTouchValues(set, frameWithTeach(2), MakeMeasurementFrame({}), Limits(), 4096);
        // With master state 0, the markers sit on the positions instead of the teach values.
        // Master position 0 is clamped to 1, as the cursor is.
        EXPECT_EQ(v.master.setpointMarker.position, (measure::PlotPoint{1, 0.25}));
        EXPECT_EQ(v.slave.setpointMarker.position, (measure::PlotPoint{1100, 0.25}));
    }
}

TEST(TouchValueDisplay, LineLengthFallsBackToThePositionScale) {
    // A positive count is used as given; 0 or a negative count falls back to 4096.
    EXPECT_EQ(LinePixelCount(2048), 2048);
    EXPECT_EQ(LinePixelCount(0), 4096);
    EXPECT_EQ(LinePixelCount(-1), 4096);
}

} // namespace
} // namespace korvo::touch
