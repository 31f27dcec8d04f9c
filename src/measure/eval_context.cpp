/*
 * Fills the run's EvalContext from the calibration records and the parameter frame.
 * UpdateEvalRange sets the measuring range of the mode. UpdateLimits derives the tolerance band
 * and the chart range. When the frame's tolerance inputs are not usable, UpdateLimits scales the
 * hardware word by ctx.EvalRangeUm, so the range set by UpdateEvalRange is what that case uses.
 */
#include "measure/eval_context.h"

#include "measure/chart_range.h"
#include "measure/saturate.h"
#include "params/mode_labels.h"
#include "params/page_usability.h"

namespace korvo::measure {

using params::CommonField;
using params::Sensor;
using params::SensorField;

std::string_view UpdateEvalRange(EvalContext& ctx, std::uint32_t evalMode,
                                 const calib::CalibrationRecord& master,
                                 const calib::CalibrationRecord& slave) {
    const std::int32_t rm = master.RangeUm();
    const std::int32_t rs = slave.RangeUm();
    // Mode 0 takes the SLAVE range alone. Modes 3 and 4 also keep both ranges, then share the sum
    // with modes 2 and 5. The sum is formed in 64 bits before SaturateToI32, so the addition
    // itself cannot overflow: 28000 + 28000 gives 56000 µm.
    switch (evalMode) {
    case 0:
        ctx.EvalRangeUm = rs;
        break;
    case 3:
    case 4:
        ctx.CenterMasterRangeUm = rm;
        ctx.CenterSlaveRangeUm = rs;
        [[fallthrough]];
    case 2:
    case 5:
        ctx.EvalRangeUm = SaturateToI32(std::int64_t{rm} + rs);
        break;
    default: // MASTER, and any unknown mode read as MASTER
        ctx.EvalRangeUm = rm;
        break;
    }
    return params::EvalModeLabel(evalMode, params::LabelOccasion::FrameShown).panel;
}

namespace {

// The sensor's tolerance word counts in 1/2048 of the measuring range; two-sensor modes
// beyond WIDTH split it between the lines.
std::int64_t HardwareToleranceUm(std::int32_t evalRangeUm, std::uint16_t word,
                                 std::uint32_t evalMode) {
    // The product is taken in 64 bits before dividing. A range of 20000 µm with word 512 gives
    // 5000 µm, and 2500 µm in any mode above 2.
    std::int64_t tol = std::int64_t{evalRangeUm} * word / 2048;
    if (evalMode > 2) {
        tol /= 2;
    }
    return tol;
}

} // namespace

LimitsUpdate UpdateLimits(EvalContext& ctx, std::uint32_t evalMode,
                          const params::ParameterFrame& frame, std::uint16_t hwToleranceWord,
                          const calib::CalibrationRecord& master,
                          const calib::CalibrationRecord& slave) {
    const bool frameTolerances =
        params::ToleranceInputsUsable(frame.Get(CommonField::HardwareMode));
    std::int64_t up = frame.Get(CommonField::UpperToleranceUm);
    std::int64_t low = frame.Get(CommonField::LowerToleranceUm);
    // Without usable frame inputs, both sides take the same hardware tolerance, so the band is
    // symmetric about the setpoint.
    if (!frameTolerances) {
        up = low = HardwareToleranceUm(ctx.EvalRangeUm, hwToleranceWord, evalMode);
    }

    const auto setpoint = static_cast<std::int32_t>(frame.Get(CommonField::SetpointUm));
    const params::ChartRange range = ComputeChartRange({
        .evalMode = evalMode,
        .relative = frame.Get(CommonField::MeasurementMode) == 1,
        .setpointUm = setpoint,
        .masterRangeUm = master.RangeUm(),
        .slaveRangeUm = slave.RangeUm(),
        .masterTeachUm = frame.Get(Sensor::Master, SensorField::TeachValueUm),
        .slaveTeachUm = frame.Get(Sensor::Slave, SensorField::TeachValueUm),
    });
    ctx.ChartMaxMm = range.maxMm;
    ctx.ChartMinMm = range.minMm;

    ctx.ReferenceUm = setpoint;
    // setpoint + up is already a 64-bit sum, so it cannot wrap before SaturateToI32. Setpoint
    // 10000 with up 50 and low 30 gives limits 10050 and 9970.
    ctx.UpperLimitUm = SaturateToI32(setpoint + up);
    ctx.LowerLimitUm = SaturateToI32(setpoint - low);
    return {.toleranceInputsUsable = frameTolerances};
}

} // namespace korvo::measure
