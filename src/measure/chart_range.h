#pragma once
// Vertical range of the millimetre strip chart for an evaluation mode: the span a value of
// that mode can take, from setpoint, teach values and measuring ranges.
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

struct ChartRangeMm {
    std::int32_t maxMm = 0;
    std::int32_t minMm = 0;
    friend bool operator==(const ChartRangeMm&, const ChartRangeMm&) = default;
};

ChartRangeMm ComputeChartRange(const ChartRangeInputs& in);

} // namespace korvo::measure
