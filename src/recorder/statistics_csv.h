#pragma once
// The process statistics as CSV (csv_text.h): a header row, then one record per figure with
// its value and unit; a figure the data do not define has an empty value.
#include "measure/process_stats.h"

#include <string>

namespace korvo::recorder {

std::string StatisticsCsv(const measure::ProcessStatsSnapshot& snapshot);

} // namespace korvo::recorder
