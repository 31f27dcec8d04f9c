/*
 * Accumulates count, minimum, maximum and a shifted Welford mean and squared-deviation sum. Values
 * that come with a lamp context also get tolerance-side counts. Snapshot turns these into
 * millimetre figures, each added only once enough values exist to define it.
 */
#include "measure/process_stats.h"

#include "measure/show_measurement.h"

#include <algorithm>
#include <cmath>

namespace korvo::measure {

namespace {

constexpr double kUmPerMm = 1000.0;

double Mm(double um) {
    return um / kUmPerMm;
}

void AddCapability(ProcessStatsSnapshot& s, double meanUm, double sUm) {
    // The negated test also skips a NaN spread. Upper 1050, lower 950, mean 1010 and s 10 give Cp
    // 100/60 ≈ 1.67 and Cpk min(40, 60)/30 ≈ 1.33.
    if (!s.limits || !(sUm > 0.0)) {
        return;
    }
    const double upper = s.limits->upperUm;
    const double lower = s.limits->lowerUm;
    s.cp = (upper - lower) / (6.0 * sUm);
    s.cpk = std::min(upper - meanUm, meanUm - lower) / (3.0 * sUm);
}

} // namespace

ToleranceLimits LampLimits(const EvalContext& ctx) {
    return ToleranceLimits{ctx.UpperLimitUm, ctx.LowerLimitUm};
}

void ProcessStats::Add(std::int32_t valueUm) {
    Accumulate(valueUm);
}

void ProcessStats::Add(std::int32_t valueUm, const EvalContext& lamp) {
    Accumulate(valueUm);
    limits_ = LampLimits(lamp);
    switch (ToleranceSideOf(valueUm, lamp)) {
    case ToleranceSide::Above:
        ++aboveUpper_;
        break;
    case ToleranceSide::Below:
        ++belowLower_;
        break;
    case ToleranceSide::Inside:
        break;
    }
}

void ProcessStats::Accumulate(std::int32_t valueUm) {
    if (count_ == 0) {
        // The first value becomes the shift, so x starts at 0. Values 100000 and 100002 give x of
        // 0 and 2, mean 1, m2 2 and s = sqrt(2/1) ≈ 1.41.
        shiftUm_ = valueUm;
        minUm_ = valueUm;
        maxUm_ = valueUm;
    }
    ++count_;
    const double x = static_cast<double>(std::int64_t{valueUm} - shiftUm_);
    const double delta = x - mean_;
    mean_ += delta / static_cast<double>(count_);
    m2_ += delta * (x - mean_);
    minUm_ = std::min(minUm_, valueUm);
    maxUm_ = std::max(maxUm_, valueUm);
}

// Default assignment zeroes count_, so the next value re-seeds the shift, minimum and maximum.
void ProcessStats::Reset() {
    *this = ProcessStats{};
}

ProcessStatsSnapshot ProcessStats::Snapshot() const {
    ProcessStatsSnapshot s;
    s.count = count_;
    s.limits = limits_;
    // Side counts are reported only once some value came with limits, because only that Add sets
    // limits_.
    if (limits_) {
        s.aboveUpper = aboveUpper_;
        s.belowLower = belowLower_;
    }
    if (count_ == 0) {
        return s;
    }
    const double meanUm = static_cast<double>(shiftUm_) + mean_;
    s.meanMm = Mm(meanUm);
    s.minMm = Mm(minUm_);
    s.maxMm = Mm(maxUm_);
    s.rangeMm = Mm(static_cast<double>(std::int64_t{maxUm_} - minUm_));
    if (count_ < 2) {
        return s;
    }
    // Each step adds delta times (x - new mean), two factors of one sign: m2_ never drops below 0.
    const double sUm = std::sqrt(m2_ / static_cast<double>(count_ - 1));
    s.stdDevMm = Mm(sUm);
    AddCapability(s, meanUm, sUm);
    return s;
}

} // namespace korvo::measure
