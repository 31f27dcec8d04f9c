#pragma once
// Running figures of the evaluated result, for judging what a process does: where it sits, how
// far it spreads, how often it left the tolerance band, and the capability indices against the
// limits the tolerance lamp uses. Fed one value per transfer cycle at the scope's pace, so adding
// a value allocates nothing and costs a handful of operations.
#include "measure/eval_context.h"

#include <cstdint>
#include <optional>

namespace korvo::measure {

// The pair of limits a tolerance lamp compares with (EvalContext's UpperLimitUm, LowerLimitUm).
struct ToleranceLimits {
    std::int32_t upperUm = 0;
    std::int32_t lowerUm = 0;

    friend bool operator==(const ToleranceLimits&, const ToleranceLimits&) = default;
};

ToleranceLimits LampLimits(const EvalContext& ctx);

// Figures in millimetres. A figure that the values do not define is absent, never infinite or
// NaN: mean, minimum, maximum and range need one value, the standard deviation two, Cp and Cpk
// also limits and a spread above zero. The standard deviation is the sample one (divided by
// n - 1), as capability studies use it.
struct ProcessStatsSnapshot {
    std::int64_t count = 0;
    std::optional<double> meanMm;
    std::optional<double> stdDevMm;
    std::optional<double> minMm;
    std::optional<double> maxMm;
    std::optional<double> rangeMm;
    // The limits of the latest value that came with limits; Cp and Cpk are taken against them.
    std::optional<ToleranceLimits> limits;
    // Values beyond a limit by the lamp's rule (a value on a limit is inside), counted among
    // the values that came with limits; absent when none did.
    std::optional<std::int64_t> aboveUpper;
    std::optional<std::int64_t> belowLower;
    std::optional<double> cp;  // (upper - lower) / 6s
    std::optional<double> cpk; // min(upper - mean, mean - lower) / 3s

    std::optional<double> UpperLimitMm() const {
        return limits ? std::optional<double>(limits->upperUm / 1000.0) : std::nullopt;
    }
    std::optional<double> LowerLimitMm() const {
        return limits ? std::optional<double>(limits->lowerUm / 1000.0) : std::nullopt;
    }
};

class ProcessStats {
  public:
    // A value without limits, e.g. from a recorder file when no limits were given.
    void Add(std::int32_t valueUm);
    // A value as the lamp judged it, against the limits of the same cycle.
    void Add(std::int32_t valueUm, const EvalContext& lamp);
    void Reset();

    ProcessStatsSnapshot Snapshot() const;

  private:
    void Accumulate(std::int32_t valueUm);

    std::int64_t count_ = 0;
    // Welford's running mean and sum of squared deviations, of the values less the first one:
    // a large common offset then costs no digits.
    std::int32_t shiftUm_ = 0;
    double mean_ = 0.0;
    double m2_ = 0.0;
    std::int32_t minUm_ = 0;
    std::int32_t maxUm_ = 0;
    std::optional<ToleranceLimits> limits_;
    std::int64_t aboveUpper_ = 0;
    std::int64_t belowLower_ = 0;
};

} // namespace korvo::measure
