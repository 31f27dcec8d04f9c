/*
 * Lays whole-micrometre bins over the value span, widened to take in the tolerance limits, and
 * counts values into them. ChooseHistogramLayout fixes the first edge and one integer width.
 * Histogram's constructor holds the bin count to 1..kMaxHistogramBins and the width to at least 1.
 * Add floor-divides each value's offset from the first edge to find its bin, counting values
 * outside beside the bins.
 */
#include "measure/histogram.h"

#include <algorithm>
#include <cmath>

namespace korvo::measure {

namespace {

// Ceiling of a / b for a non-negative a and a positive b. The layout calls it with span ≥ 1 and
// bins ≥ 1.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

// Floor division for a possibly negative numerator and a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // Truncating division rounds -3 / 4 to 0. The negative remainder steps it to -1, so a value
    // just below the first edge lands in bin -1, not bin 0.
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

} // namespace

HistogramLayout ChooseHistogramLayout(std::int32_t minUm, std::int32_t maxUm,
                                      const std::optional<ToleranceLimits>& limits, int bins) {
    bins = std::clamp(bins, 1, kMaxHistogramBins);
    std::int64_t low = std::min(minUm, maxUm);
    std::int64_t high = std::max(minUm, maxUm);
    if (limits) {
        low = std::min<std::int64_t>({low, limits->lowerUm, limits->upperUm});
        high = std::max<std::int64_t>({high, limits->lowerUm, limits->upperUm});
    }
    const std::int64_t span = high - low + 1; // whole micrometres to hold
    // This is the smallest integer width that covers the span. For example, 100 µm over 32 bins
    // needs width 4, leaving 28 µm of slack; half of it (14) goes before low, so the span sits
    // centred.
    const std::int64_t width = CeilDiv(span, bins);
    const std::int64_t slack = width * bins - span;
    return HistogramLayout{low - slack / 2, width, bins};
}

std::optional<HistogramLayout> ChooseHistogramLayout(const ProcessStatsSnapshot& snapshot,
                                                     int bins) {
    if (!snapshot.minMm || !snapshot.maxMm) {
        return std::nullopt;
    }
    // The snapshot's figures are whole micrometres / 1000: rounding gives them back exactly.
    const auto um = [](double mm) { return static_cast<std::int32_t>(std::lround(mm * 1000.0)); };
    return ChooseHistogramLayout(um(*snapshot.minMm), um(*snapshot.maxMm), snapshot.limits, bins);
}

Histogram::Histogram(HistogramLayout layout, std::optional<ToleranceLimits> limits)
    : layout_(layout), limits_(limits),
      counts_(static_cast<std::size_t>(std::clamp(layout.bins, 1, kMaxHistogramBins)), 0) {
    layout_.bins = static_cast<int>(counts_.size());
    // A width of at least 1 keeps the division in Add defined for a hand-built layout.
    layout_.binWidthUm = std::max<std::int64_t>(layout_.binWidthUm, 1);
}

void Histogram::Add(std::int32_t valueUm) {
    const std::int64_t bin = FloorDiv(valueUm - layout_.firstEdgeUm, layout_.binWidthUm);
    if (bin < 0) {
        ++below_;
    } else if (bin >= layout_.bins) {
        ++above_;
    } else {
        ++counts_[static_cast<std::size_t>(bin)];
    }
}

void Histogram::Add(std::span<const std::int32_t> valuesUm) {
    for (const std::int32_t v : valuesUm) {
        Add(v);
    }
}

std::int64_t Histogram::largestCount() const {
    // counts_ holds at least one bin, so the dereference always has an element.
    return *std::max_element(counts_.begin(), counts_.end());
}

std::optional<double> Histogram::upperLimitMm() const {
    if (!limits_) {
        return std::nullopt;
    }
    return limits_->upperUm / 1000.0;
}

std::optional<double> Histogram::lowerLimitMm() const {
    if (!limits_) {
        return std::nullopt;
    }
    return limits_->lowerUm / 1000.0;
}

Histogram BuildHistogram(std::span<const std::int32_t> valuesUm,
                         const std::optional<ToleranceLimits>& limits, int bins) {
    // With neither values nor limits the span is 0 to 0. That is one micrometre, width 1, first
    // edge -15 for 32 bins.
    std::int32_t minUm = 0;
    std::int32_t maxUm = 0;
    if (!valuesUm.empty()) {
        const auto [lo, hi] = std::minmax_element(valuesUm.begin(), valuesUm.end());
        minUm = *lo;
        maxUm = *hi;
    } else if (limits) {
        minUm = limits->lowerUm;
        maxUm = limits->upperUm;
    }
    Histogram histogram(ChooseHistogramLayout(minUm, maxUm, limits, bins), limits);
    histogram.Add(valuesUm);
    return histogram;
}

} // namespace korvo::measure
