/*
 * Pure functions that map an evaluation mode, a hardware mode or a firmware version to which page
 * inputs are usable, what the evaluation-mode selector does to markers and the setpoint switch,
 * and the chart range it sets. Nothing is stored here: the callers apply the results to the
 * desktop and touch pages.
 */
#include "params/page_usability.h"

#include "params/parameter_frame.h"

namespace korvo::params {
namespace {

// (range + 1000) / 1000 in 64 bits: a hostile record's range near the 32-bit limit must not
// overflow. The quotient always fits 32 bits again.
std::int32_t WholeMillimetresAbove(std::int32_t rangeUm) {
    // 25000 µm gives 26, and 25999 µm also gives 26.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(rangeUm) + 1000) / 1000);
}

} // namespace

// Center locks both teach inputs. Width, Diff, Diam and any value outside the enum leave both
// usable.
TeachInputs TeachInputUsability(EvalMode mode) {
    switch (mode) {
    case EvalMode::Slave:
        return {false, true};
    case EvalMode::Master:
        return {true, false};
    case EvalMode::Center:
        return {false, false};
    case EvalMode::Width:
    case EvalMode::Diff:
    case EvalMode::Diam:
        break;
    }
    return {true, true};
}

bool SetpointModeSelectorUsable(EvalMode mode) {
    return mode != EvalMode::Diam;
}

// Unlike the check after the hardware selector, modes 4 and above give false here. Mode 5, for
// instance, is false here but true there.
bool ToleranceInputsUsable(std::uint32_t hardwareMode) {
    return hardwareMode == 0 || hardwareMode == 2;
}

bool ToleranceInputsUsableAfterHardwareSelector(std::uint32_t hardwareMode) {
    return hardwareMode != 1 && hardwareMode != 3;
}

// Firmware 4.01, reported as 401, is dimmed; 402 is not.
bool VideoModeSelectorsDimmed(int firmwareVersion) {
    return firmwareVersion <= 401;
}

// Center, Diff and any value outside the enum leave both markers as they are.
TeachMarkers TeachMarkersForSelector(EvalMode mode) {
    switch (mode) {
    case EvalMode::Slave:
        return {false, true};
    case EvalMode::Master:
        return {true, false};
    case EvalMode::Width:
    case EvalMode::Diam:
        return {true, true};
    case EvalMode::Center:
    case EvalMode::Diff:
        break;
    }
    return {std::nullopt, std::nullopt};
}

// Width and Center force RELATIVE, and Diam forces ABSOLUTE and locks the switch. Slave, Master
// and Diff keep both the switch value and the field's state.
SetpointModeSwitch SetpointModeSwitchForSelector(EvalMode mode) {
    switch (mode) {
    case EvalMode::Width:
    case EvalMode::Center:
        return {true, 1U, true};
    case EvalMode::Diam:
        return {false, 0U, true};
    case EvalMode::Slave:
    case EvalMode::Master:
    case EvalMode::Diff:
        break;
    }
    return {true, std::nullopt, false};
}

ChartRange ChartRangeForEvalSelector(EvalMode mode, int graphType, std::int32_t masterRangeUm,
                                     std::int32_t slaveRangeUm, ChartRange current) {
    // The position scale is the pixel count, doubled when graphType is 1.
    constexpr auto scale = static_cast<std::int32_t>(kPixelCount);
    switch (mode) {
    // A single sensor's range starts at 0; a slave range of 25000 µm gives {26, 0}.
    case EvalMode::Slave:
        return {WholeMillimetresAbove(slaveRangeUm), 0};
    case EvalMode::Master:
        return {WholeMillimetresAbove(masterRangeUm), 0};
    case EvalMode::Width:
    case EvalMode::Center:
    case EvalMode::Diff:
        return {graphType == 1 ? 2 * scale : scale, current.minMm};
    case EvalMode::Diam:
        break;
    }
    // Diam keeps the single scale whatever the graph type, and so does any value outside the enum.
    return {scale, current.minMm};
}

} // namespace korvo::params
