#pragma once
// The strip chart's history as CSV (csv_text.h): a header row, then one record per point that a
// cycle wrote, oldest first, with its time and the seven traces in the chart's units.
#include "measure/chart_history.h"

#include <span>
#include <string>

namespace korvo::recorder {

// `times` holds one ISO 8601 text per history point; a point with an empty time was never
// written by a cycle (the history starts as zeros) and is left out.
std::string StripChartCsv(const measure::ChartHistory& history, std::span<const std::string> times);

} // namespace korvo::recorder
