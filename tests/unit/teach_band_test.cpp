/*
 * Tests DrawTeachBand, which turns the evaluation mode, teach pixels, shadow positions and band
 * half-widths into teach markers and green band rectangles for the master and slave graphs. It
 * also tests ComputeBandHalfWidths, which sizes those half-widths from a parameter frame. Most
 * tests are tables of BandCase run through Check. The last two go through ShowMeasurement to see
 * that the bands and markers reach each graph's view.
 */
#include "measure/band_widths.h"
#include "measure/eval_context.h"
#include "measure/show_measurement.h"
#include "measure/teach_band.h"
#include "params/parameter_frame.h"
#include "support/measurement_frame_builder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace korvo::measure {
namespace {

using params::CommonField;
using params::ParameterFrame;

// Every band spans y 0 to 0.35 in green, so only its x ends differ between cases. x1 may exceed
// x2: for SLAVE relative, teach 1200 with up 100 and low 50 expects Band(1250, 1100), while
// absolute expects Band(1150, 1300).
PlotRect Band(double x1, double x2) {
    return {x1, 0.0, x2, 0.35, kGreen};
}

// Both fields are optional, so a case can expect the shown flag or the position to be left unset,
// as for a line without edge in width mode.
TeachMarker Marker(std::optional<bool> shown, std::optional<PlotPoint> at) {
    return {shown, at};
}

// The teach pixels (master 1000, slave 1200) and middles (1500, 2500) are fixed, so every expected
// x in the tables can be traced from them. Shadow positions, statuses and the combined position
// keep their defaults unless a test sets them.
TeachBandInputs Inputs(std::uint32_t mode, bool relative, std::uint16_t up, std::uint16_t low) {
    TeachBandInputs in;
    in.evalMode = mode;
    in.relative = relative;
    in.masterTeachPix = 1000;
    in.slaveTeachPix = 1200;
    in.masterMid = 1500;
    in.slaveMid = 2500;
    in.bandPx = BandHalfWidths{up, low};
    return in;
}

struct BandCase {
    const char* what;
    TeachBandInputs in;
    TeachMarker master;
    TeachMarker slave;
    std::vector<PlotRect> masterBands;
    std::vector<PlotRect> slaveBands;
};

// The trace names the failing case. EXPECT rather than ASSERT reports all four outputs at once.
void Check(const BandCase& c) {
    SCOPED_TRACE(c.what);
    const TeachBandView v = DrawTeachBand(c.in);
    EXPECT_EQ(v.master, c.master);
    EXPECT_EQ(v.slave, c.slave);
    EXPECT_EQ(v.masterBands, c.masterBands);
    EXPECT_EQ(v.slaveBands, c.slaveBands);
}

TEST(TeachBand, SingleSensorModesBandAroundTheTeachPoint) {
    const std::vector<BandCase> cases{
        {"SLAVE relative",
         Inputs(0, true, 100, 50),
         Marker(false, {}),
         Marker(true, PlotPoint{1200, 0.25}),
         {},
         {Band(1250, 1100)}},
        {"SLAVE absolute",
         Inputs(0, false, 100, 50),
         Marker(false, {}),
         Marker(true, PlotPoint{1200, 0.25}),
         {},
         {Band(1150, 1300)}},
        {"MASTER relative",
         Inputs(1, true, 100, 50),
         Marker(true, PlotPoint{1000, 0.25}),
         Marker(false, {}),
         {Band(1050, 900)},
         {}},
        {"MASTER absolute",
         Inputs(1, false, 100, 50),
         Marker(true, PlotPoint{1000, 0.25}),
         Marker(false, {}),
         {Band(950, 1100)},
         {}},
    };
    for (const auto& c : cases) {
        Check(c);
    }
}

// Only the master teach pixel and half-widths vary. A computed x1 below 0 is expected at 1, while
// 0 itself stays. An x2 past 4096 is expected at 4096.
TEST(TeachBand, SingleSensorBandEndsOnTheLine) {
    struct Case {
        std::uint16_t teach, up, low;
        PlotRect band;
    };
    // MASTER absolute: x1 = teach - low, x2 = teach + up.
    const std::vector<Case> cases{
        {20, 100, 50, Band(1, 120)},      // x1 -30 moves to the first position
        {50, 100, 50, Band(0, 150)},      // x1 0 is not below 0 and stays
        {4000, 95, 10, Band(3990, 4095)}, // x2 4095 is the last position but one: stays
        {4000, 96, 10, Band(3990, 4096)},   {4000, 97, 10, Band(3990, 4096)}, // beyond the line
        {100, 65535, 65535, Band(1, 4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teach << " +" << c.up << " -" << c.low);
        TeachBandInputs in = Inputs(1, false, c.up, c.low);
        in.masterTeachPix = c.teach;
        const TeachBandView v = DrawTeachBand(in);
        ASSERT_EQ(v.masterBands.size(), 1U);
        EXPECT_EQ(v.masterBands[0], c.band);
    }
}

TEST(TeachBand, WidthCentresTheExpectedWidthOnTheShadow) {
    TeachBandInputs seen = Inputs(2, false, 100, 50);
    seen.masterPos = 900;
    seen.slavePos = 1100;
    seen.masterStatus = 1;
    seen.slaveStatus = 2;
    // d = (1000 + 1200) - (900 + 1100) = 200, h = 100.
    TeachBandInputs oddShift = seen;
    oddShift.masterPos = 1001;
    oddShift.slavePos = 1202; // d = -3, h = -1 (toward zero)
    // Only the master status is nonzero, so one line has no edge. Both markers are then expected
    // at the middles with shown unset, while the bands stay at teach - 100 to teach + 50.
    TeachBandInputs lost = Inputs(2, false, 100, 50);
    lost.masterStatus = 1;
    lost.slaveStatus = 0;

    const std::vector<BandCase> cases{
        {"both lines see an edge",
         seen,
         Marker(true, PlotPoint{1000, 0.25}),
         Marker(true, PlotPoint{1200, 0.25}),
         {Band(900, 1050)},
         {Band(1100, 1250)}},
        {"shift truncated toward zero",
         oddShift,
         Marker(true, PlotPoint{1000, 0.25}),
         Marker(true, PlotPoint{1201, 0.25}),
         {Band(900, 1050)},
         {Band(1101, 1251)}},
        {"a line without edge",
         lost,
         Marker({}, PlotPoint{1500, 0.25}),
         Marker({}, PlotPoint{2500, 0.25}),
         {Band(900, 1050)},
         {Band(1100, 1250)}},
    };
    for (const auto& c : cases) {
        Check(c);
    }
}

TEST(TeachBand, CentreAndDiffFollowTheCombinedPosition) {
    struct Case {
        std::uint32_t mode;
        std::uint16_t combined;
        TeachMarker master, slave;
        std::optional<std::uint16_t> limit;
    };
    // Above 4096 the marker goes on the master graph at combined - 4096 (8191 gives 4095, 4097
    // gives 1). Below 4096 it goes on the slave graph at 4096 - combined (4095 gives 1, 0 gives
    // 4096). At exactly 4096 it goes on neither. From 8192 up the marker stops at 4096 and
    // combinedPosLimit reports 8192.
    const std::vector<Case> cases{
        {3, 9000, Marker(true, PlotPoint{4096, 0.75}), Marker(false, {}), 8192},
        {4, 65535, Marker(true, PlotPoint{4096, 0.75}), Marker(false, {}), 8192},
        {3, 8192, Marker(true, PlotPoint{4096, 0.75}), Marker(false, {}), 8192},
        {3, 8191, Marker(true, PlotPoint{4095, 0.75}), Marker(false, {}), std::nullopt},
        {4, 4097, Marker(true, PlotPoint{1, 0.75}), Marker(false, {}), std::nullopt},
        {3, 4096, Marker(false, {}), Marker(false, {}), std::nullopt},
        {4, 4095, Marker(false, {}), Marker(true, PlotPoint{1, 0.75}), std::nullopt},
        {3, 0, Marker(false, {}), Marker(true, PlotPoint{4096, 0.75}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " c " << c.combined);
        TeachBandInputs in = Inputs(c.mode, false, 300, 0);
        in.combinedPos = c.combined;
        const TeachBandView v = DrawTeachBand(in);
        EXPECT_EQ(v.master, c.master);
        EXPECT_EQ(v.slave, c.slave);
        EXPECT_EQ(v.combinedPosLimit, c.limit);
        // Drawn as computed, without moving the ends onto the line.
        EXPECT_EQ(v.masterBands, std::vector<PlotRect>{Band(1, 300)});
        EXPECT_EQ(v.slaveBands, std::vector<PlotRect>{Band(1, 0)});
    }
}

TEST(TeachBand, DiamMarksTheMiddlesWithoutBand) {
    Check({"DIAM",
           Inputs(5, true, 100, 50),
           Marker(true, PlotPoint{1500, 0.25}),
           Marker(true, PlotPoint{2500, 0.25}),
           {},
           {}});
    // Mode 6 is outside the known modes, so both markers come back fully unset and no band is
    // drawn.
    Check({"unknown mode", Inputs(6, true, 100, 50), Marker({}, {}), Marker({}, {}), {}, {}});
}

TEST(TeachBand, WithoutHalfWidthsNoBandIsDrawnButMarkersMove) {
    for (std::uint32_t mode : {0U, 1U, 2U, 3U, 4U, 5U}) {
        SCOPED_TRACE(mode);
        TeachBandInputs in = Inputs(mode, false, 0, 0);
        in.bandPx.reset();
        in.combinedPos = 5000;
        const TeachBandView withBand = DrawTeachBand(Inputs(mode, false, 0, 0));
        const TeachBandView v = DrawTeachBand(in);
        EXPECT_TRUE(v.masterBands.empty());
        EXPECT_TRUE(v.slaveBands.empty());
        // In every mode at least one marker still has a position, even without a band.
        EXPECT_TRUE(v.master.position || v.slave.position);
        // Modes 3 and 4 are skipped here: `in` sets combinedPos 5000 but the reference call does
        // not, so their markers differ by design of the inputs.
        if (mode != 3 && mode != 4) {
            EXPECT_EQ(v.master, withBand.master);
            EXPECT_EQ(v.slave, withBand.slave);
        }
    }
}

TEST(BandHalfWidths, FromFrameTolerancesOrSensorWord) {
    struct Case {
        const char* what;
        std::uint32_t hardwareMode;
        std::uint32_t upperUm, lowerUm;
        std::int32_t rangeUm;
        std::uint16_t word;
        std::optional<BandHalfWidths> expected;
    };
    // Frame tolerances scale as µm × 4096 / range: 1000 × 4096 / 6400 = 640, and 1001 gives
    // 640.64, which truncates to 640. In hardware modes 1, 3 and 4 the cases expect twice the
    // sensor word instead (512 gives 1024, 100 gives 200), even at range 0.
    const std::vector<Case> cases{
        {"frame tolerances on the range", 0, 1000, 500, 6400, 0, BandHalfWidths{640, 320}},
        {"truncated", 2, 1001, 1, 6400, 0, BandHalfWidths{640, 0}},
        {"two-sensor range", 0, 1000, 1000, 12800, 0, BandHalfWidths{320, 320}},
        {"range 0 draws no band", 0, 1000, 1000, 0, 0, std::nullopt},
        {"negative range draws no band", 2, 1000, 1000, -6400, 0, std::nullopt},
        {"wider than a word saturates", 0, 200000, 0xFFFFFFFF, 6400, 0,
         BandHalfWidths{65535, 65535}},
        {"sensor word on the position scale", 3, 1000, 1000, 12800, 512,
         BandHalfWidths{1024, 1024}},
        {"sensor word needs no range", 1, 1000, 1000, 0, 100, BandHalfWidths{200, 200}},
        {"sensor word saturates", 4, 0, 0, 6400, 65535, BandHalfWidths{65535, 65535}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = ParameterFrame::StartValues();
        frame.Set(CommonField::HardwareMode, c.hardwareMode);
        frame.Set(CommonField::UpperToleranceUm, c.upperUm);
        frame.Set(CommonField::LowerToleranceUm, c.lowerUm);
        EXPECT_EQ(ComputeBandHalfWidths(frame, c.rangeUm, c.word), c.expected);
    }
}

TEST(TeachBand, ShowMeasurementWithoutRangeShowsMarkersAndNoBand) {
    auto frame = ParameterFrame::StartValues(); // MASTER, hardware mode 0
    EvalContext ctx;                            // range 0 until a frame is shown
    auto meas = test::MakeMeasurementFrame({.masterPos = 700});
    const MeasurementView v = ShowMeasurement(frame, meas, ctx);
    EXPECT_FALSE(v.bandPx.has_value());
    EXPECT_TRUE(v.master.teachBands.empty());
    // The marker still stands at the start frame's teach position 512, although no band can be
    // sized.
    EXPECT_EQ(v.master.teachMarker, Marker(true, PlotPoint{512, 0.25}));
}

TEST(TeachBand, ShowMeasurementPassesBandsToTheirGraphs) {
    auto frame = ParameterFrame::StartValues();
    frame.Set(CommonField::EvalMode, 2);
    auto master = calib::CalibrationRecord::StartValues();
    auto slave = calib::CalibrationRecord::StartValues();
    EvalContext ctx;
    UpdateEvalRange(ctx, 2, master, slave); // 12800: 1000 µm are 320 positions
    // Master status 0 gives the master line no edge, so width mode bands around the teach
    // position: 512 - 320 = 192 up to 512 + 320 = 832.
    auto meas = test::MakeMeasurementFrame({.masterStatus = 0});
    const MeasurementView v = ShowMeasurement(frame, meas, ctx);
    ASSERT_TRUE(v.bandPx.has_value());
    EXPECT_EQ(*v.bandPx, (BandHalfWidths{320, 320}));
    // Start frame: both teach positions 512; a line without edge bands around them.
    EXPECT_EQ(v.master.teachBands, std::vector<PlotRect>{Band(192, 832)});
    EXPECT_EQ(v.slave.teachBands, std::vector<PlotRect>{Band(192, 832)});
    EXPECT_EQ(v.master.teachMarker.position, (PlotPoint{1, 0.25})); // mid of position 0
}

} // namespace
} // namespace korvo::measure
