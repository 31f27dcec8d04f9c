/*
 * Tests the video threshold curves and plots for both sensors. ThresholdLevel and
 * FixedThresholdLine turn a percentage of a full scale into a flat 128-sample curve.
 * AutoThresholdCurves keeps three copies: received from the sensor, display, and stored, the
 * slider preview. The tests fix how a frame read, a slider move, a restore and a save update those
 * copies. TransferThreshold and ModeSwitchThreshold choose which curve to draw. The rest checks
 * how a video frame splits into MASTER and SLAVE halves, the x positions per pixel count, and the
 * traces PlotVideo builds.
 */
#include "base/byte_order.h"
#include "measure/video_curves.h"
#include "measure/video_frame.h"
#include "measure/video_plot.h"
#include "measure/video_x_scale.h"
#include "params/parameter_frame.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace korvo::measure {
namespace {

using params::Sensor;

bool IsFlatAt(const VideoCurve& curve, std::uint16_t level) {
    return std::all_of(curve.begin(), curve.end(), [level](auto v) { return v == level; });
}

// Sample i holds start + i truncated to 16 bits, so neighbouring samples always differ and
// Ramp(400) ends at 527.
VideoCurve Ramp(std::uint16_t start) {
    VideoCurve curve{};
    for (std::size_t i = 0; i < curve.size(); ++i) {
        curve[i] = static_cast<std::uint16_t>(start + i);
    }
    return curve;
}

TEST(VideoThreshold, LevelIsPercentOfFullScale) {
    struct Case {
        std::uint32_t percent, fullScale;
        std::uint16_t level;
    };
    // The level is percent × fullScale / 100, truncated: 99 % of 256 = 253.44 gives 253, and 255 %
    // of 1024 = 2611.2 gives 2611. Percentages above 100 are accepted. 65535 % of 1024 is about
    // 671078, which does not fit the 16-bit sample, so it saturates to 65535.
    const std::vector<Case>
        cases{
            {25, 256, 64},        {75, 256, 192}, {50, 256, 128},    {25, 1024, 256},
            {99, 256, 253},       {0, 1024, 0},   {100, 1024, 1024}, {255, 1024, 2611},
            {65535, 1024, 65535}, // beyond the sample word: saturates
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " % of " << c.fullScale);
        EXPECT_EQ(ThresholdLevel(c.percent, c.fullScale), c.level);
        EXPECT_TRUE(IsFlatAt(FixedThresholdLine(c.percent, c.fullScale), c.level));
    }
}

TEST(VideoThreshold, SliderPreviewScalesEverySample) {
    VideoCurve video = Ramp(0);
    video[0] = 1000;
    video[1] = 3;
    video[127] = 65535;
    // Each sample becomes sample × percent / 100, truncated: 1000 gives 330, 3 gives 0.99 and so
    // 0, 100 gives 33, and 65535 gives 21626.55 and so 21626.
    const VideoCurve scaled = ScaleCurve(video, 33);
    EXPECT_EQ(scaled[0], 330);
    EXPECT_EQ(scaled[1], 0); // 0.99 truncated
    EXPECT_EQ(scaled[100], 33);
    EXPECT_EQ(scaled[127], 21626); // computed wide: 65535 × 33 does not wrap
}

TEST(VideoThreshold, StartUpCurvesAreFlatAtTheFramePercentagesOf256) {
    // Both sensors start flat at 25 % and 75 % of 256, which are 64 and 192. The received curve
    // stays all zeros until the sensor sends one.
    const auto frame = params::ParameterFrame::StartValues(); // 25 % fixed, 75 % automatic
    for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        const SensorVideoCurves curves = SensorVideoCurves::StartUp(frame, sensor);
        EXPECT_TRUE(IsFlatAt(curves.fixedLine, 64));
        EXPECT_TRUE(IsFlatAt(curves.autoCurves.display, 192));
        EXPECT_TRUE(IsFlatAt(curves.autoCurves.stored, 192));
        EXPECT_TRUE(IsFlatAt(curves.autoCurves.received, 0));
    }
}

TEST(VideoThreshold, AutoCurvesThroughReadSliderAndSave) {
    AutoThresholdCurves curves = AutoThresholdCurves::StartUp(75, 256);
    const VideoCurve fromRead = Ramp(100);
    // A frame read overwrites all three copies with the sensor's curve.
    curves.AcceptAfterFrameRead(fromRead);
    EXPECT_EQ(curves.received, fromRead);
    EXPECT_EQ(curves.display, fromRead);
    EXPECT_EQ(curves.stored, fromRead);

    const VideoCurve preview = ScaleCurve(Ramp(0), 50); // the slider rewrites the copy only
    // The slider writes only the stored copy; display keeps the read curve until
    // RestoreDisplayFromStored copies stored over it.
    curves.stored = preview;
    EXPECT_EQ(curves.display, fromRead);

    curves.RestoreDisplayFromStored(); // a save starts from the previewed curve
    EXPECT_EQ(curves.display, preview);

    const VideoCurve afterSave = Ramp(400);
    // A save replaces display and received but keeps stored, the slider preview.
    curves.AcceptAfterSave(afterSave);
    EXPECT_EQ(curves.display, afterSave);
    EXPECT_EQ(curves.received, afterSave);
    EXPECT_EQ(curves.stored, preview);
}

TEST(VideoThreshold, TransferDrawsFixedLineOrTheCurveLastReceived) {
    SensorVideoCurves curves =
        SensorVideoCurves::StartUp(params::ParameterFrame::StartValues(), Sensor::Master);
    curves.autoCurves.received = Ramp(7);
    // Mode 0 transfers the fixed line. Mode 1 transfers the received curve even when display holds
    // something else.
    EXPECT_EQ(TransferThreshold(0, curves), curves.fixedLine);
    // AUTO: what the sensor sent, not a line computed from the automatic percentage.
    EXPECT_EQ(TransferThreshold(1, curves), Ramp(7));
    EXPECT_NE(TransferThreshold(1, curves), curves.autoCurves.display);
}

TEST(VideoThreshold, StartLineFollowsTheFullScaleUntilTheSensorSentACurve) {
    AutoThresholdCurves start = AutoThresholdCurves::StartUp(75, 256); // flat at 192
    // Before any curve is accepted, LevelStartLine re-levels display and stored to 40 % of 1024 =
    // 409.6, giving 409, while received stays zero. After AcceptAfterFrameRead the call changes
    // none of the three copies, the previewed stored copy included.
    start.LevelStartLine(40, 1024);
    EXPECT_TRUE(IsFlatAt(start.display, 409));
    EXPECT_TRUE(IsFlatAt(start.stored, 409));
    EXPECT_TRUE(IsFlatAt(start.received, 0));

    AutoThresholdCurves read = AutoThresholdCurves::StartUp(75, 256);
    read.AcceptAfterFrameRead(Ramp(3));
    read.stored = Ramp(9); // a slider preview
    const AutoThresholdCurves before = read;
    read.LevelStartLine(40, 1024);
    EXPECT_EQ(read, before); // the sensor's curve stays
}

TEST(VideoThreshold, ModeSwitchDrawsFixedLineOrTheAutomaticThresholdAsDisplayed) {
    auto frame = params::ParameterFrame::StartValues();
    frame.Set(Sensor::Slave, params::SensorField::VideoThdAuto, 40);
    const SensorVideoCurves start = SensorVideoCurves::StartUp(frame, Sensor::Slave);
    struct Case {
        const char* when;
        std::uint32_t mode;
        VideoCurve expected;
    };
    SensorVideoCurves afterRead = start;
    afterRead.autoCurves.AcceptAfterFrameRead(Ramp(9));
    // Mode 1 draws the display curve, which at start-up is flat at 40 % of 256 = 102.4, so 102.
    // Mode 0 and any other value such as 2 draw the fixed 64 line.
    const std::vector<std::pair<const SensorVideoCurves*, Case>> cases{
        // Before any curve came from the sensor: flat at 40 % of 256, not the empty buffer.
        {&start, {"start, AUTO", 1, FlatCurve(102)}},
        {&start, {"start, FIX", 0, FlatCurve(64)}},
        {&start, {"start, out-of-range mode is FIX", 2, FlatCurve(64)}},
        {&afterRead, {"curve read with the frame, AUTO", 1, Ramp(9)}},
        {&afterRead, {"curve read with the frame, FIX", 0, FlatCurve(64)}},
    };
    for (const auto& [curves, c] : cases) {
        SCOPED_TRACE(c.when);
        EXPECT_EQ(ModeSwitchThreshold(c.mode, *curves), c.expected);
    }
    // At start-up the two choices differ: the mode switch shows flat 102, while the transfer shows
    // the all-zero received curve.
    EXPECT_NE(ModeSwitchThreshold(1, start), TransferThreshold(1, start));
}

TEST(VideoFrameHalves, MasterFirstThenSlave) {
    VideoFrame frame;
    // Fills twice kVideoSamples words with i × 3. The first half is MASTER and the second SLAVE,
    // so slave[0] is word 128 = 384 and slave[127] is word 255 = 765.
    for (std::size_t i = 0; i < 2 * kVideoSamples; ++i) {
        WriteU16(&frame.bytes()[2 * i], static_cast<std::uint16_t>(i * 3));
    }
    const VideoCurve master = VideoOf(frame, Sensor::Master);
    const VideoCurve slave = VideoOf(frame, Sensor::Slave);
    EXPECT_EQ(master[0], 0);
    EXPECT_EQ(master[127], 381);
    EXPECT_EQ(slave[0], 384);
    EXPECT_EQ(slave[127], 765);
}

TEST(VideoXScale, FixedScaleSamplesEvery32ndPosition) {
    const VideoXScale xs = FixedVideoXScale();
    // The fixed scale puts sample i at x = 32 × i, so index 127 lands at 4064.
    EXPECT_EQ(xs[0], 0.0);
    EXPECT_EQ(xs[1], 32.0);
    EXPECT_EQ(xs[127], 4064.0);
}

TEST(VideoXScale, SensorScaleFollowsKnownPixelCounts) {
    struct Case {
        std::int32_t reported;
        std::uint32_t used;
        double step;
    };
    // A known pixel count gives a step of count / 128 (4096 gives 32). Any other report, 0,
    // negatives and 4095 included, falls back to 2048 with step 16.
    const std::vector<Case> cases{
        {256, 256, 2},       {512, 512, 4},    {768, 768, 6},    {1024, 1024, 8},
        {1280, 1280, 10},    {1536, 1536, 12}, {2048, 2048, 16}, {3072, 3072, 24},
        {4096, 4096, 32},    {6144, 6144, 48}, {8192, 8192, 64}, {12288, 12288, 96},
        {16384, 16384, 128}, {5000, 2048, 16}, {4095, 2048, 16}, {0, 2048, 16},
        {-4096, 2048, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        const SensorVideoXScale scale = VideoXPositionsFor(c.reported);
        EXPECT_EQ(scale.pixelCount, c.used);
        EXPECT_EQ(scale.positions[0], 0.0);
        EXPECT_EQ(scale.positions[1], c.step);
        EXPECT_EQ(scale.positions[127], 127 * c.step);
    }
}

TEST(VideoPlot, VideoRedThresholdGreenOnTheFullScale) {
    const VideoCurve video{}; // before any video transfer
    const VideoCurve threshold = FixedThresholdLine(25, 1024);
    // An all-zero video, as before any transfer, still gives 128 points per trace with y spanning
    // 0..fullScale. The red video trace is first and the dark-green threshold second; the
    // threshold is 25 % of 1024, which is 256.
    const VideoPlot plot = PlotVideo(video, threshold, FixedVideoXScale(), 1024);
    EXPECT_EQ(plot.yMin, 0.0);
    EXPECT_EQ(plot.yMax, 1024.0);
    ASSERT_EQ(plot.traces.size(), 2U);
    EXPECT_EQ(plot.traces[0].colour, kRed);
    EXPECT_EQ(plot.traces[1].colour, kDarkGreen);
    ASSERT_EQ(plot.traces[0].points.size(), 128U);
    ASSERT_EQ(plot.traces[1].points.size(), 128U);
    EXPECT_EQ(plot.traces[0].points[5], (PlotPoint{160, 0}));
    EXPECT_EQ(plot.traces[1].points[127], (PlotPoint{4064, 256}));
}

TEST(VideoPlot, PointsFollowTheGivenScale) {
    const SensorVideoXScale scale = VideoXPositionsFor(2048);
    const VideoPlot plot = PlotVideo(Ramp(10), FixedThresholdLine(50, 256), scale.positions, 256);
    EXPECT_EQ(plot.yMax, 256.0);
    // Index 3 sits at x 3 × 16 = 48. The video is Ramp(10)[3] = 13 and the threshold is 50 % of
    // 256 = 128.
    EXPECT_EQ(plot.traces[0].points[3], (PlotPoint{48, 13}));
    EXPECT_EQ(plot.traces[1].points[3], (PlotPoint{48, 128}));
}

TEST(VideoPlot, AutoPreviewDrawsVideoDisplayAndStoredCopy) {
    const VideoXScale xs = FixedVideoXScale();
    // The three traces are the video (thick red), the display curve (thick green) and the stored
    // copy (thin green); Ramp(2)[1] = 3 at x 32.
    const VideoPlot plot = PlotVideoWithAutoPreview(Ramp(0), Ramp(1), Ramp(2), xs, 1024);
    ASSERT_EQ(plot.traces.size(), 3U);
    EXPECT_EQ(plot.traces[0].colour, kRed);
    EXPECT_EQ(plot.traces[0].weight, LineWeight::Thick);
    EXPECT_EQ(plot.traces[1].colour, kDarkGreen);
    EXPECT_EQ(plot.traces[1].weight, LineWeight::Thick);
    EXPECT_EQ(plot.traces[2].colour, kDarkGreen);
    EXPECT_EQ(plot.traces[2].weight, LineWeight::Thin);
    EXPECT_EQ(plot.traces[2].points[1], (PlotPoint{32, 3}));
}

} // namespace
} // namespace korvo::measure
