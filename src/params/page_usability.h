#pragma once
// Which inputs of the parameter pages an operator may use, and the chart range the
// evaluation-mode selector sets, as functions of the frame values they follow. The same rules
// serve the desktop and the touch layout.
#include "params/eval_mode.h"

#include <cstdint>
#include <optional>

namespace korvo::params {

// The teach inputs of a sensor page: its teach-pixel field and its micrometre teach field.
struct TeachInputs {
    bool masterUsable;
    bool slaveUsable;
    friend bool operator==(const TeachInputs&, const TeachInputs&) = default;
};
TeachInputs TeachInputUsability(EvalMode mode);

// DIAM evaluates two edges per sensor and has no setpoint mode to choose.
bool SetpointModeSelectorUsable(EvalMode mode);

// In hardware modes other than 0 and 2 the sensor supplies the tolerances itself.
bool ToleranceInputsUsable(std::uint32_t hardwareMode);

// The hardware-mode selector has always dimmed the tolerance inputs only for modes 1 and 3;
// mode 4 leaves them usable until the next frame is shown.
bool ToleranceInputsUsableAfterHardwareSelector(std::uint32_t hardwareMode);

// Firmware 4.01 and older has no automatic video threshold to switch to. `firmwareVersion` is
// the version times 100 as the hardware information reports it.
bool VideoModeSelectorsDimmed(int firmwareVersion);

// What the evaluation-mode selector does at once to the teach markers (cursor 3 of each
// sensor's evaluation graphs); nullopt leaves a marker as it is.
struct TeachMarkers {
    std::optional<bool> masterShown;
    std::optional<bool> slaveShown;
    friend bool operator==(const TeachMarkers&, const TeachMarkers&) = default;
};
TeachMarkers TeachMarkersForSelector(EvalMode mode);

// What the evaluation-mode selector does to the setpoint-mode switch (CalibPanel and the touch
// common page) and to the setpoint field beside it.
struct SetpointModeSwitch {
    bool usable;
    std::optional<std::uint32_t> forcedValue; // 1 RELATIVE, 0 ABSOLUTE; nullopt keeps the value
    bool setpointFieldMadeUsable;
    friend bool operator==(const SetpointModeSwitch&, const SetpointModeSwitch&) = default;
};
SetpointModeSwitch SetpointModeSwitchForSelector(EvalMode mode);

// Vertical range of the strip chart in whole millimetres.
struct ChartRange {
    std::int32_t maxMm;
    std::int32_t minMm;
    friend bool operator==(const ChartRange&, const ChartRange&) = default;
};

// The range the evaluation-mode selector sets: a single sensor's range rounded up to the next
// whole millimetre (integer division, as the sensor firmware does), or the position scale when
// two sensors are combined. `graphType` is the strip chart's graph-type ring; `current` is kept
// where the selector leaves the minimum alone.
ChartRange ChartRangeForEvalSelector(EvalMode mode, int graphType, std::int32_t masterRangeUm,
                                     std::int32_t slaveRangeUm, ChartRange current);

} // namespace korvo::params
