// The simulated pair's measured values, signal states and video follow one object and the
// current parameter set, the way the panel's displays expect them.
#include "measure/measurement_frame.h"
#include "measure/video_frame.h"
#include "params/parameter_frame.h"
#include "sim_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace korvo::testing {
namespace {

using params::CommonField;
using params::ParameterFrame;
using params::Sensor;
using params::SensorField;
using Bytes = std::vector<std::uint8_t>;

// The still object: MASTER shadow 1640..1960 (centre 1800), SLAVE 2148..2452 (centre 2300).
// With the start slope 25600/16384: uM = 1800 x 1.5625 = 2812, uS = 2300 x 1.5625 = 3593,
// teach values 3200, ranges 6400, setpoint 10000; widths 500 and 475 um.
constexpr std::int32_t kUm = 2812;
// Both constants are truncated rather than rounded. 1800 x 1.5625 = 2812.5 gives 2812, and 2300 x
// 1.5625 = 3593.75 gives 3593, so every expected value below relies on the simulator dropping the
// fraction.
constexpr std::int32_t kUs = 3593;

// Reads one measurement frame with order 8. The size check records a failure, but the copy is
// clamped to the shorter length, so a reply that is too short or too long leaves the rest of the
// frame at its default instead of overrunning it.
measure::MeasurementFrame Measure(SimHarness& sim) {
    const auto reply = sim.Exchange(8);
    measure::MeasurementFrame frame;
    EXPECT_EQ(reply.data.size(), frame.bytes().size());
    std::copy_n(reply.data.begin(), std::min(reply.data.size(), frame.bytes().size()),
                frame.bytes().begin());
    return frame;
}

// Writes the parameter frame to RAM with order 1 and requires order 1 back, since a refusal comes
// back as order 0. The ASSERT sits inside a helper, so a failure only returns from SendRam and the
// calling test keeps running.
void SendRam(SimHarness& sim, const ParameterFrame& frame) {
    ASSERT_EQ(sim.Exchange(1, 0, frame.bytes()).order, 1);
}

TEST(SimMeasurement, StillObjectReportsItsPositionsEdgesAndValues) {
    SimHarness sim;
    const auto m = Measure(sim);
    EXPECT_EQ(m.MasterPos(), 1800);
    EXPECT_EQ(m.SlavePos(), 2300);
    // The combined position is the sum of both shadow centres: 1800 + 2300 = 4100.
    EXPECT_EQ(m.CombinedPos(), 4100);
    EXPECT_EQ(m.MasterEdge1(), 1640);
    EXPECT_EQ(m.MasterEdge2(), 1960);
    EXPECT_EQ(m.SlaveEdge1(), 2148);
    EXPECT_EQ(m.SlaveEdge2(), 2452);
    EXPECT_EQ(m.MasterStatus(), 0);
    EXPECT_EQ(m.SlaveStatus(), 0);
    EXPECT_EQ(m.MeasValueUm(), kUm) << "start frame evaluates MASTER, absolute";
    EXPECT_EQ(m.Value28Um(), static_cast<std::uint32_t>(kUm));
    EXPECT_EQ(m.Value32Um(), static_cast<std::uint32_t>(kUs));
    // The tolerance word maps 1000 um against the 6400 range onto 2048 steps: 1000 x 2048 / 6400 =
    // 320.
    EXPECT_EQ(m.HwToleranceWord(), 1000 * 2048 / 6400);
}

struct ModeCase {
    std::uint16_t evalMode;
    bool relative;
    std::int32_t expected;
};

TEST(SimMeasurement, ValueFollowsEvaluationModeAndSetpointMode) {
    // Worked values use uM - 3200 = -388 and uS - 3200 = 393. Absolute mode 2 gives 3588 + 2807 =
    // 6395. Mode 3 gives 10000 + 781 / 2 = 10390 with integer halving, mode 4 gives 781, and mode
    // 5 gives 975 / 2 = 487. The unknown mode 9 falls back to the MASTER value 2812. In relative
    // mode each value is offset from the setpoint 10000, and mode 5 reads exactly the setpoint.
    const ModeCase cases[] = {
        {0, false, kUs},
        {1, false, kUm},
        {2, false, (6400 - kUm) + (6400 - kUs)},
        {3, false, 10000 + ((kUs - 3200) - (kUm - 3200)) / 2},
        {4, false, (kUs - 3200) - (kUm - 3200)},
        {5, false, (500 + 475) / 2},
        {9, false, kUm},
        {0, true, 10000 + (kUs - 3200)},
        {1, true, 10000 + (kUm - 3200)},
        {2, true, 10000 - (kUm - 3200) - (kUs - 3200)},
        {3, true, 10000 + ((kUs - 3200) - (kUm - 3200)) / 2},
        {4, true, 10000 + (kUs - 3200) - (kUm - 3200)},
        {5, true, 10000},
    };
    for (const ModeCase& c : cases) {
        // Each case gets a fresh harness, so one case's RAM write cannot leak into the next.
        SimHarness sim;
        ParameterFrame frame = ParameterFrame::StartValues();
        frame.Set(CommonField::EvalMode, c.evalMode);
        frame.Set(CommonField::MeasurementMode, c.relative ? 1 : 0);
        SendRam(sim, frame);
        EXPECT_EQ(Measure(sim).MeasValueUm(), c.expected)
            << "mode " << c.evalMode << (c.relative ? " relative" : " absolute");
    }
}

TEST(SimMeasurement, TeachMakesRelativeValuesReadTheSetpoint) {
    SimHarness sim;
    ParameterFrame frame = ParameterFrame::StartValues();
    frame.Set(CommonField::MeasurementMode, 1);
    for (const std::uint16_t mode : {0, 1, 2, 3, 4}) {
        frame.Set(CommonField::EvalMode, mode);
        SendRam(sim, frame);
        // Order 6 is the teach request. After it, the relative value must read exactly 10000
        // whichever mode was active, because every deviation from the teach value is then zero.
        sim.Exchange(6);
        EXPECT_EQ(Measure(sim).MeasValueUm(), 10000) << "mode " << mode;
    }
}

TEST(SimMeasurement, CalibrationSlopeScalesTheValue) {
    SimHarness sim;
    calib::CalibrationRecord master = calib::CalibrationRecord::StartValues();
    master.SetSlopeQ14(16384 * 2); // 2 um per position unit
    // Order 23 with param 0 replaces the MASTER record. At slope 32768 / 16384 = 2, the start
    // frame's MASTER value becomes 1800 x 2 = 3600.
    sim.Exchange(23, 0, master.bytes());
    EXPECT_EQ(Measure(sim).MeasValueUm(), 3600);
}

struct WindowCase {
    std::uint16_t begin;
    std::uint16_t end;
    std::uint16_t pos;
    std::uint16_t edge1;
    std::uint16_t edge2;
    std::uint16_t state;
};

TEST(SimMeasurement, SignalStateFollowsTheEvaluationWindow) {
    // The cases imply a margin of 16 position units. 1624 = 1640 - 16 and 1976 = 1960 + 16 still
    // give state 0, while an end at 1970 leaves edge 1960 only 10 inside and gives state 2 with
    // the position kept. A window start of 1700 replaces edge 1, so the position becomes (1700 +
    // 1960) / 2 = 1830. State 1 comes with position and both edges zeroed, including for a window
    // whose begin lies after its end.
    const WindowCase cases[] = {
        {1, 4096, 1800, 1640, 1960, 0},
        {1624, 1976, 1800, 1640, 1960, 0}, // exactly the margin on both sides
        {1700, 4096, 1830, 1700, 1960, 2}, // shadow cut by the window start
        {1, 1970, 1800, 1640, 1960, 2},    // edge within the margin of the window end
        {2000, 4096, 0, 0, 0, 1},          // no shadow in the window
        {1, 1000, 0, 0, 0, 1},
        {3000, 2000, 0, 0, 0, 1}, // an empty window
    };
    for (const WindowCase& c : cases) {
        SimHarness sim;
        ParameterFrame frame = ParameterFrame::StartValues();
        frame.Set(Sensor::Master, SensorField::EvalBeginPix, c.begin);
        frame.Set(Sensor::Master, SensorField::EvalEndPix, c.end);
        SendRam(sim, frame);
        const auto m = Measure(sim);
        const std::string where = std::to_string(c.begin) + ".." + std::to_string(c.end);
        EXPECT_EQ(m.MasterPos(), c.pos) << where;
        EXPECT_EQ(m.MasterEdge1(), c.edge1) << where;
        EXPECT_EQ(m.MasterEdge2(), c.edge2) << where;
        EXPECT_EQ(m.MasterStatus(), c.state) << where;
        // Only MASTER's window is changed, so SLAVE must stay in state 0 in every case.
        EXPECT_EQ(m.SlaveStatus(), 0) << where;
    }
}

TEST(SimMeasurement, HoldValuesTrackPeakAndValleyUntilReset) {
    sim::DeviceConfig config;
    // A coarse tick lets the moving object swing by more than 1000 um within the 40 samples.
    config.tickSeconds = 0.25;
    SimHarness sim(config);
    std::int32_t peak = INT32_MIN;
    std::int32_t valley = INT32_MAX;
    measure::MeasurementFrame m;
    for (int i = 0; i < 40; ++i) {
        m = Measure(sim);
        peak = std::max(peak, m.MeasValueUm());
        valley = std::min(valley, m.MeasValueUm());
    }
    EXPECT_GT(peak, valley + 1000) << "the object moves";
    // Hold value A must equal the running maximum and hold value B the running minimum of all
    // values measured so far.
    EXPECT_EQ(m.HoldValueAUm(), peak);
    EXPECT_EQ(m.HoldValueBUm(), valley);
    // Order 11 resets both hold values, which then restart from the very next measurement.
    sim.Exchange(11);
    m = Measure(sim);
    EXPECT_EQ(m.HoldValueAUm(), m.MeasValueUm());
    EXPECT_EQ(m.HoldValueBUm(), m.MeasValueUm());
}

TEST(SimMeasurement, MovingObjectStaysInsideTheChartRangeOfEveryAbsoluteMode) {
    // The panel's absolute chart ranges with the start frame: [0, R + 1000] for one sensor,
    // [0, RM + RS + 1000] for WIDTH, [3600, 17400] for CENTER, [-6500, 6500] for DIFF and
    // [0, RM + 1000] for DIAM.
    const std::pair<std::int32_t, std::int32_t> ranges[] = {
        {0, 7400}, {0, 7400}, {0, 13800}, {3600, 17400}, {-6500, 6500}, {0, 7400}};
    // The ranges array is indexed by mode number 0..5, so its entries must stay in mode order.
    // With a range of 6400: 6400 + 1000 = 7400 for one sensor, and 6400 + 6400 + 1000 = 13800 for
    // WIDTH.
    for (std::uint16_t mode = 0; mode <= 5; ++mode) {
        sim::DeviceConfig config;
        config.tickSeconds = 0.1;
        SimHarness sim(config);
        ParameterFrame frame = ParameterFrame::StartValues();
        frame.Set(CommonField::EvalMode, mode);
        SendRam(sim, frame);
        // All 200 samples must stay inside the range; ASSERT ends the test at the first sample
        // that leaves it.
        for (int i = 0; i < 200; ++i) {
            const auto v = Measure(sim).MeasValueUm();
            ASSERT_GE(v, ranges[mode].first) << "mode " << mode << " sample " << i;
            ASSERT_LE(v, ranges[mode].second) << "mode " << mode << " sample " << i;
        }
    }
}

TEST(SimMeasurement, SameSeedAndTickGiveTheSameBytesAndAnotherSeedDoesNot) {
    // Collects the raw replies of 20 alternating measurement (order 8) and video (order 9)
    // requests. Headers and check bytes are part of the comparison, not just the payloads.
    const auto run = [](std::uint64_t seed) {
        sim::DeviceConfig config;
        config.seed = seed;
        config.tickSeconds = 0.02;
        SimHarness sim(config);
        Bytes all;
        for (int i = 0; i < 20; ++i) {
            for (const std::uint16_t kind : {0, 1}) {
                const auto reply = sim.Send(RequestFrame(kind == 0 ? 8 : 9, 0));
                all.insert(all.end(), reply.begin(), reply.end());
            }
        }
        return all;
    };
    EXPECT_EQ(run(7), run(7));
    // Changing only the seed must alter at least one byte of the 40 replies.
    EXPECT_NE(run(7), run(8));
}

// Reads video with order 9 and param 0, clamping the copy to the shorter size the same way Measure
// does.
measure::VideoFrame Video(SimHarness& sim) {
    const auto reply = sim.Exchange(9, 0);
    measure::VideoFrame video;
    EXPECT_EQ(reply.data.size(), video.bytes().size());
    std::copy_n(reply.data.begin(), std::min(reply.data.size(), video.bytes().size()),
                video.bytes().begin());
    return video;
}

TEST(SimVideo, ShadowIsADipAtTheShadowPositionOnABrightBaseline) {
    // Each video sample covers 32 position units, so 128 samples span positions 0..4095. Full
    // scale equals the configured video resolution, 1024 or 256.
    for (const std::int16_t resolution : {1024, 256}) {
        sim::DeviceConfig config = SimHarness::StillConfig();
        config.identity.videoResolution = resolution;
        SimHarness sim(config);
        const auto video = Video(sim);
        const double fullScale = resolution;
        // MASTER shadow 1640..1960 covers samples 52..61, SLAVE 2148..2452 samples 68..76.
        EXPECT_LT(video.Master(1800 / 32), 0.2 * fullScale);
        // Samples 1800 / 32 = 56 and 2300 / 32 = 71 sit at the shadow centres and must fall below
        // 20 % of full scale.
        EXPECT_LT(video.Slave(2300 / 32), 0.2 * fullScale);
        EXPECT_GT(video.Master(2300 / 32), 0.7 * fullScale) << "no SLAVE shadow on the MASTER line";
        for (std::size_t i = 0; i < 128; ++i) {
            // Samples 50..62 are left out of the baseline band. That is one sample wider on each
            // side than the shadow's 52..61, which keeps the dip's flanks out of the check.
            const bool masterShadow = i >= 50 && i <= 62;
            if (!masterShadow) {
                EXPECT_GT(video.Master(i), 0.7 * fullScale) << "sample " << i;
                EXPECT_LT(video.Master(i), 0.85 * fullScale) << "sample " << i;
            }
            // No sample, inside a shadow or not, may reach full scale.
            EXPECT_LT(video.Master(i), fullScale);
            EXPECT_LT(video.Slave(i), fullScale);
        }
    }
}

TEST(SimVideo, AutoThresholdCurvesBridgeTheDipAtThePercentSet) {
    SimHarness sim;
    const auto video = Video(sim);
    const auto both = sim.Exchange(9, 1);
    const auto master = sim.Exchange(9, 4);
    const auto slave = sim.Exchange(9, 5);
    ASSERT_EQ(both.data.size(), 512u);
    ASSERT_EQ(master.data.size(), 256u);
    ASSERT_EQ(slave.data.size(), 256u);
    EXPECT_EQ(Bytes(both.data.begin(), both.data.begin() + 256), master.data) << "still object";
    EXPECT_EQ(Bytes(both.data.begin() + 256, both.data.end()), slave.data);
    const auto curve = measure::CurveFromBytes(master.data.data());
    const std::uint16_t atShadow = curve[1800 / 32];
    EXPECT_GT(atShadow, video.Master(1800 / 32)) << "the threshold does not follow the dip";
    EXPECT_NEAR(atShadow, 0.75 * 0.8 * 1024, 0.05 * 1024);
    EXPECT_LT(curve[10], video.Master(10));

    sim.Exchange(13, 50);
    const auto lowered = measure::CurveFromBytes(sim.Exchange(9, 4).data.data());
    EXPECT_NEAR(lowered[1800 / 32], atShadow * 50.0 / 75.0, 4);
}

} // namespace
} // namespace korvo::testing
