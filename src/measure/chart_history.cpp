#include "measure/chart_history.h"

#include <algorithm>

namespace korvo::measure {

void ChartHistory::Push(const ChartPoint& p) {
    // Moves every value back one point, dropping the oldest seven; p then fills the last seven.
    std::copy(values_.begin() + kChartTraces, values_.end(), values_.begin());
    std::copy(p.begin(), p.end(), values_.end() - kChartTraces);
}

} // namespace korvo::measure
