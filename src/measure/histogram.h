#pragma once
// Histogram of the evaluated result with the tolerance limits marked: the bins span the data
// and both limits, so a glance shows where the process sits in its band. What a histogram
// widget draws comes from here.
#include "measure/process_stats.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvo::measure {

inline constexpr int kHistogramBins = 32;
// More bins than a screen has pixels show nothing more; the count is held to this.
inline constexpr int kMaxHistogramBins = 4096;

// Bins of whole micrometres, all of one width: the values are whole micrometres, and bins of
// a fractional width would hold alternately more and fewer of them (a comb, not a process).
struct HistogramLayout {
    std::int64_t firstEdgeUm = 0; // the first bin holds firstEdgeUm to firstEdgeUm + width - 1
    std::int64_t binWidthUm = 1;
    int bins = kHistogramBins;

    std::int64_t EdgeUm(int i) const { return firstEdgeUm + binWidthUm * i; }
    double EdgeMm(int i) const { return static_cast<double>(EdgeUm(i)) / 1000.0; }

    friend bool operator==(const HistogramLayout&, const HistogramLayout&) = default;
};

// A layout of `bins` bins (1 to kMaxHistogramBins) that holds every whole micrometre from minUm to
// maxUm and both limits, centred on that span.
HistogramLayout ChooseHistogramLayout(std::int32_t minUm, std::int32_t maxUm,
                                      const std::optional<ToleranceLimits>& limits,
                                      int bins = kHistogramBins);

// The layout for the data a snapshot describes; nothing when it holds no value.
std::optional<HistogramLayout> ChooseHistogramLayout(const ProcessStatsSnapshot& snapshot,
                                                     int bins = kHistogramBins);

class Histogram {
  public:
    Histogram(HistogramLayout layout, std::optional<ToleranceLimits> limits);

    // Counts one value; no allocation. A value outside the layout (a layout chosen before it
    // arrived) is counted beside the bins, not lost.
    void Add(std::int32_t valueUm);
    void Add(std::span<const std::int32_t> valuesUm);

    const HistogramLayout& layout() const { return layout_; }
    const std::vector<std::int64_t>& counts() const { return counts_; }
    std::int64_t belowFirstBin() const { return below_; }
    std::int64_t aboveLastBin() const { return above_; }
    std::int64_t largestCount() const;
    // Where the lamp's limits stand, in millimetres, for marking them.
    std::optional<double> upperLimitMm() const;
    std::optional<double> lowerLimitMm() const;

  private:
    HistogramLayout layout_;
    std::optional<ToleranceLimits> limits_;
    std::vector<std::int64_t> counts_;
    std::int64_t below_ = 0;
    std::int64_t above_ = 0;
};

// Layout from the values and the limits, then every value counted; an empty span gives a
// layout around the limits alone (or around 0 without them).
Histogram BuildHistogram(std::span<const std::int32_t> valuesUm,
                         const std::optional<ToleranceLimits>& limits, int bins = kHistogramBins);

} // namespace korvo::measure
