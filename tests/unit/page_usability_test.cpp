/*
 * Checks the rules that decide which settings-page controls are usable, and what the
 * evaluation-mode selector sets. Raw mode numbers first pass through InterpretEvalMode, where the
 * caller's policy decides how an out-of-range value reads. The resulting EvalMode then drives the
 * teach inputs, teach markers, setpoint-mode switch and chart range. Tolerance inputs depend on
 * the raw hardware mode and on whether the frame was shown or the selector was used. The
 * video-mode selectors depend on the firmware number.
 */
#include "params/page_usability.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace korvo::params {
namespace {

// The teach pair reads MASTER first and SLAVE second, as the stray-9 case below shows. DIAM is the
// only mode here whose setpoint-mode selector is not usable.
TEST(PageUsability, TeachInputsAndSetpointModeSelectorFollowTheEvaluationMode) {
    struct Case {
        EvalMode mode;
        TeachInputs teach;
        bool setpointModeSelector;
    };
    const std::vector<Case> cases{
        {EvalMode::Slave, {false, true}, true}, {EvalMode::Master, {true, false}, true},
        {EvalMode::Width, {true, true}, true},  {EvalMode::Center, {false, false}, true},
        {EvalMode::Diff, {true, true}, true},   {EvalMode::Diam, {true, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(TeachInputUsability(c.mode), c.teach);
        EXPECT_EQ(SetpointModeSelectorUsable(c.mode), c.setpointModeSelector);
    }
}

// 5 is still in range and reads as DIAM under either policy. From 6 up, including 0xFFFFFFFF, the
// policy alone decides between MASTER and WIDTH.
TEST(PageUsability, OutOfRangeEvaluationModeIsReadPerOccasion) {
    EXPECT_EQ(InterpretEvalMode(5, OutOfRangeEvalMode::AsMaster), EvalMode::Diam);
    EXPECT_EQ(InterpretEvalMode(5, OutOfRangeEvalMode::AsWidth), EvalMode::Diam);
    EXPECT_EQ(InterpretEvalMode(6, OutOfRangeEvalMode::AsMaster), EvalMode::Master);
    EXPECT_EQ(InterpretEvalMode(6, OutOfRangeEvalMode::AsWidth), EvalMode::Width);
    EXPECT_EQ(InterpretEvalMode(0xFFFFFFFF, OutOfRangeEvalMode::AsMaster), EvalMode::Master);
    // So a stray 9 dims the SLAVE teach inputs after a selector change but not after a refresh.
    EXPECT_EQ(TeachInputUsability(InterpretEvalMode(9, OutOfRangeEvalMode::AsMaster)),
              (TeachInputs{true, false}));
    EXPECT_EQ(TeachInputUsability(InterpretEvalMode(9, OutOfRangeEvalMode::AsWidth)),
              (TeachInputs{true, true}));
}

// When the frame is shown, only modes 0 and 2 leave the tolerance inputs usable. After the
// hardware selector, modes 4, 5 and 0xFFFF are usable as well.
TEST(PageUsability, ToleranceInputsByHardwareModeShownAndSelected) {
    struct Case {
        std::uint32_t mode;
        bool usableWhenShown;
        bool usableAfterSelector;
    };
    // The selector differs from the shown frame only in mode 4.
    const std::vector<Case> cases{{0, true, true},      {1, false, false}, {2, true, true},
                                  {3, false, false},    {4, false, true},  {5, false, true},
                                  {0xFFFF, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(ToleranceInputsUsable(c.mode), c.usableWhenShown);
        EXPECT_EQ(ToleranceInputsUsableAfterHardwareSelector(c.mode), c.usableAfterSelector);
    }
}

// The dimming limit is inclusive: 401 is still dimmed, and 402 is the first firmware with the
// selectors usable.
TEST(PageUsability, VideoModeSelectorsDimmedUpToFirmware401) {
    EXPECT_TRUE(VideoModeSelectorsDimmed(400));
    EXPECT_TRUE(VideoModeSelectorsDimmed(401));
    EXPECT_FALSE(VideoModeSelectorsDimmed(402));
    EXPECT_FALSE(VideoModeSelectorsDimmed(409));
}

// CENTER and DIFF leave both teach markers empty, while the other modes set them. In the setpoint
// switch, WIDTH and CENTER carry 1 in the middle field and DIAM carries 0 with its first flag
// false. SLAVE, MASTER and DIFF leave the middle field empty.
TEST(PageUsability, EvaluationSelectorSetsMarkersAndSetpointModeSwitch) {
    struct Case {
        EvalMode mode;
        TeachMarkers markers;
        SetpointModeSwitch setpoint;
    };
    const std::vector<Case> cases{
        {EvalMode::Slave, {false, true}, {true, std::nullopt, false}},
        {EvalMode::Master, {true, false}, {true, std::nullopt, false}},
        {EvalMode::Width, {true, true}, {true, 1U, true}},
        {EvalMode::Center, {std::nullopt, std::nullopt}, {true, 1U, true}},
        {EvalMode::Diff, {std::nullopt, std::nullopt}, {true, std::nullopt, false}},
        {EvalMode::Diam, {true, true}, {false, 0U, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(TeachMarkersForSelector(c.mode), c.markers);
        EXPECT_EQ(SetpointModeSwitchForSelector(c.mode), c.setpoint);
    }
}

// For one sensor, the range is the micrometres of that sensor, cut to whole millimetres toward
// zero, plus one. 6400 gives 7, 5999 gives 6, -5000 gives -4. Dividing first keeps the maximum
// int32 from overflowing, giving 2147484. In the combined modes, the second field keeps the
// earlier -4.
TEST(PageUsability, EvaluationSelectorChartRange) {
    const ChartRange before{123, -4};
    struct Case {
        EvalMode mode;
        int graphType;
        std::int32_t masterRangeUm;
        std::int32_t slaveRangeUm;
        ChartRange expected;
    };
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    const std::vector<Case> cases{
        // One sensor: the range rounded up past the next whole millimetre, minimum 0.
        {EvalMode::Slave, 0, 8000, 6400, {7, 0}},
        {EvalMode::Slave, 0, 8000, 6000, {7, 0}},
        {EvalMode::Slave, 0, 8000, 5999, {6, 0}},
        {EvalMode::Master, 1, 8000, 6400, {9, 0}},
        {EvalMode::Master, 0, -5000, 0, {-4, 0}},
        {EvalMode::Master, 0, kMax, 0, {2147484, 0}},
        // Two sensors combined: the position scale, doubled for graph type 1; minimum kept.
        {EvalMode::Width, 1, 8000, 6400, {8192, -4}},
        {EvalMode::Width, 0, 8000, 6400, {4096, -4}},
        {EvalMode::Center, 1, 8000, 6400, {8192, -4}},
        {EvalMode::Diff, 2, 8000, 6400, {4096, -4}},
        {EvalMode::Diam, 1, 8000, 6400, {4096, -4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(
            ChartRangeForEvalSelector(c.mode, c.graphType, c.masterRangeUm, c.slaveRangeUm, before),
            c.expected);
    }
}

} // namespace
} // namespace korvo::params
