#pragma once
// Vertical range of the millimetre strip chart for an evaluation mode: the span a value of
// that mode can take, from setpoint, teach values and measuring ranges.
#include "params/page_usability.h"

#include <cstdint>

namespace korvo::measure {

struct ChartRangeInputs {
    std::uint32_t evalMode = 1;
    bool relative = false;       // setpoint mode RELATIVE
    std::int32_t setpointUm = 0; // signed: the touch layout can enter a negative setpoint
    std::int32_t masterRangeUm = 0;
    std::int32_t slaveRangeUm = 0;
    std::uint32_t masterTeachUm = 0;
    std::uint32_t slaveTeachUm = 0;
};

// The same whole-millimetre range the evaluation-mode selector sets by its simpler rule.
params::ChartRange ComputeChartRange(const ChartRangeInputs& in);

} // namespace korvo::measure
