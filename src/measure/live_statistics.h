#pragma once
// The statistics of a measurement transfer as it runs: the figures at every cycle, and the
// histogram of every value so far, caught up only when somebody looks. Adding a value is a few
// operations and, most of the time, no allocation: the figures keep the scope's pace, the
// histogram's work goes to the screen's pace.
#include "measure/histogram.h"
#include "measure/process_stats.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvo::measure {

// Values kept for re-binning (64 MiB). Beyond it the histogram keeps its last layout and goes
// on counting into it, values outside it beside the bins, so nothing is lost on a long run.
inline constexpr std::size_t kMaxKeptHistogramValues = std::size_t{1} << 24;

class LiveStatistics {
  public:
    explicit LiveStatistics(std::size_t maxKeptValues = kMaxKeptHistogramValues);

    void Add(std::int32_t valueUm, const EvalContext& lamp);
    void Add(std::int32_t valueUm);
    void Reset();

    ProcessStatsSnapshot Snapshot() const { return stats_.Snapshot(); }
    // Every value so far, binned over their span and the limits; nothing before the first value.
    const std::optional<Histogram>& CurrentHistogram();

  private:
    void Keep(std::int32_t valueUm);

    ProcessStats stats_;
    std::size_t maxKept_;
    std::vector<std::int32_t> kept_;
    // Values past the cap, counted into the histogram as they come.
    std::vector<std::int32_t> pastCap_;
    bool capped_ = false;
    std::optional<Histogram> histogram_;
    std::size_t binned_ = 0; // kept_ values already in histogram_
};

} // namespace korvo::measure
