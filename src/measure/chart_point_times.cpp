#include "measure/chart_point_times.h"

#include <algorithm>

namespace korvo::measure {

void ChartPointTimes::Push(std::int64_t msSinceEpoch) {
    // Drops the oldest time and puts the new one last, like ChartHistory::Push.
    std::shift_left(times_.begin(), times_.end(), 1);
    times_.back() = msSinceEpoch;
}

} // namespace korvo::measure
