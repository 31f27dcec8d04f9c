#pragma once
// When each strip-chart point was taken, beside the chart history and shifted with it, so the
// history can be saved with its times. The history itself keeps only the values.
#include "measure/chart_history.h"

#include <array>
#include <cstdint>

namespace korvo::measure {

class ChartPointTimes {
  public:
    // Milliseconds since the epoch; 0 for a point that no cycle has written yet.
    using Times = std::array<std::int64_t, kChartPoints>;
    // With every ChartHistory::Push, so point i of both is the same cycle.
    void Push(std::int64_t msSinceEpoch);
    const Times& times() const { return times_; }

  private:
    Times times_{};
};

} // namespace korvo::measure
