#pragma once
// One evaluated measurement as a line PC sends it on: what the panel's main window shows for a
// cycle (value, sensor values, positions, signal states, tolerance lamp) with its time.
#include "measure/eval_context.h"
#include "measure/measurement_frame.h"
#include "measure/show_measurement.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvo::plant {

struct MeasurementRecord {
    std::int64_t timeMs = 0;  // milliseconds since 1970-01-01 UTC
    std::int32_t valueUm = 0; // the evaluated result, after the analogue-out replacement
    measure::ToleranceSide tolerance = measure::ToleranceSide::Inside;
    std::int32_t upperLimitUm = 0;
    std::int32_t lowerLimitUm = 0;
    std::int32_t masterUm = 0; // the MA and SL values, signed as the recorder reads them
    std::int32_t slaveUm = 0;
    std::uint16_t masterPos = 0;
    std::uint16_t slavePos = 0;
    std::uint16_t combinedPos = 0;
    std::uint16_t masterState = 0;
    std::uint16_t slaveState = 0;
};

// From a frame the evaluation has been through (its replacements written in) and the limits
// its lamp compared with.
MeasurementRecord MakeMeasurementRecord(std::int64_t timeMs, const measure::MeasurementFrame& meas,
                                        const measure::EvalContext& lampLimits);

// "in", "above" or "below".
std::string_view ToleranceWord(measure::ToleranceSide side);

// One JSON object on one line, no line end:
// {"time":"...Z","value_mm":12.345,"tolerance":"in","upper_limit_mm":...,"lower_limit_mm":...,
//  "master_mm":...,"slave_mm":...,"master_pos":..,"slave_pos":..,"combined_pos":..,
//  "master_state":..,"slave_state":..}
std::string MeasurementJson(const MeasurementRecord& record);

} // namespace korvo::plant
