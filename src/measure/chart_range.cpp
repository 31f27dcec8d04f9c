#include "measure/chart_range.h"

#include "measure/saturate.h"

#include <algorithm>

namespace korvo::measure {
namespace {

struct Terms {
    std::int64_t s, rm, rs, tm, ts;
};

// "/ 1000" truncates toward zero, as integer division of signed values does.
std::int32_t Mm(std::int64_t um) {
    return SaturateToI32(um / 1000);
}

// A computed minimum never lies below zero.
std::int32_t MinMm(std::int64_t um) {
    return std::max(Mm(um), 0);
}

// The absolute single-sensor maximum is taken over the range as an unsigned word.
std::int32_t UnsignedRangeMaxMm(std::int32_t rangeUm) {
    const std::uint32_t sum = static_cast<std::uint32_t>(rangeUm) + 1000u;
    return static_cast<std::int32_t>(sum / 1000u);
}

params::ChartRange SingleSensor(const Terms& t, std::int64_t range, std::int32_t rawRange,
                                std::int64_t teach, bool relative) {
    if (relative) {
        return {Mm(t.s + 1000 + range - teach), MinMm(t.s - teach)};
    }
    return {UnsignedRangeMaxMm(rawRange), 0};
}

params::ChartRange CenterRelative(const Terms& t) {
    return {Mm(t.s + 1000 + t.tm + t.rs - t.ts), MinMm(t.s - (t.rm - t.tm + t.ts))};
}

} // namespace

params::ChartRange ComputeChartRange(const ChartRangeInputs& in) {
    const Terms t{in.setpointUm, in.masterRangeUm, in.slaveRangeUm, in.masterTeachUm,
                  in.slaveTeachUm};
    switch (in.evalMode) {
    case 0:
        return SingleSensor(t, t.rs, in.slaveRangeUm, t.ts, in.relative);
    case 1:
        return SingleSensor(t, t.rm, in.masterRangeUm, t.tm, in.relative);
    case 2:
        if (in.relative) {
            return {Mm(t.s + 1000 + t.tm + t.ts), MinMm(t.s - (t.rm - t.tm + t.rs - t.ts))};
        }
        return {Mm(t.rm + 1000 + t.rs), 0};
    case 3:
        return CenterRelative(t);
    case 4:
        if (in.relative) {
            return CenterRelative(t);
        }
        return {Mm(t.tm + t.rs - t.ts + 100), MinMm(-100 - (t.rm - t.tm + t.ts))};
    default: {
        // DIAM and unknown modes: half the MASTER range either side of the setpoint.
        const std::int64_t halfRange = static_cast<std::uint32_t>(in.masterRangeUm) >> 1;
        if (in.relative) {
            return {Mm(t.s + 1000 + halfRange), MinMm(t.s - halfRange)};
        }
        return {UnsignedRangeMaxMm(in.masterRangeUm), 0};
    }
    }
}

} // namespace korvo::measure
