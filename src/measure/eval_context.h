#pragma once
// Range, tolerance limits and strip-chart range of the current evaluation mode. One instance
// lives for the whole run; the frame display recomputes the range, every strip-chart update the
// limits.
#include "calib/calibration_record.h"
#include "params/parameter_frame.h"

#include <cstdint>
#include <string_view>

namespace korvo::measure {

inline constexpr std::int32_t kStartChartMaxMm = 2048;

struct EvalContext {
    std::int32_t EvalRangeUm = 0; // 0 until a frame is shown: the band computation guards it
    std::int32_t CenterMasterRangeUm = 0;
    std::int32_t CenterSlaveRangeUm = 0;
    std::int32_t ReferenceUm = 0;
    std::int32_t UpperLimitUm = 0;
    std::int32_t LowerLimitUm = 0;
    std::int32_t ChartMaxMm = kStartChartMaxMm;
    std::int32_t ChartMinMm = 0;

    friend bool operator==(const EvalContext&, const EvalContext&) = default;
};

// Sets the measuring range of the mode (and the CENTER/DIFF copies) from the two calibration
// records; returns the evaluation-mode label of the main window ("EM: WIDTH").
std::string_view UpdateEvalRange(EvalContext& ctx, std::uint32_t evalMode,
                                 const calib::CalibrationRecord& master,
                                 const calib::CalibrationRecord& slave);

struct LimitsUpdate {
    bool toleranceInputsUsable = true;
};

// Sets reference, upper and lower limit and the strip-chart range for the frame and the
// sensor's tolerance word; the caller dims or frees the tolerance inputs as returned.
LimitsUpdate UpdateLimits(EvalContext& ctx, std::uint32_t evalMode,
                          const params::ParameterFrame& frame, std::uint16_t hwToleranceWord,
                          const calib::CalibrationRecord& master,
                          const calib::CalibrationRecord& slave);

} // namespace korvo::measure
