#pragma once
// A recording over time in the strip chart's form: every row's evaluated result from the first
// to the last, with the tolerance limits and the setpoint where there are limits, so the strip
// chart's drawing, cursors and zoom serve a recorder file as they serve the transfer.
#include "measure/eval_context.h"
#include "measure/strip_chart.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvo::measure {

// Zoom off: the axis spans the values and the limits, with a little room above and below.
// Zoom on (only with limits): the strip chart's zoom band around the setpoint, laid so that it
// takes in the value farthest from the setpoint where the band rule can.
StripChartView ViewRecording(std::span<const std::int32_t> valuesUm,
                             const std::optional<EvalContext>& limits, bool zoom,
                             int mmAxisDecimals);

// The points of a trace of `count` values worth drawing across `columns` pixel columns: all of
// them while they are no more than two a column; beyond that, per column the first, the lowest,
// the highest and the last value, in their order, so every spike stays visible and the line
// stays continuous. Indices ascending.
std::vector<std::size_t> MinMaxColumns(std::span<const double> values, std::size_t columns);

} // namespace korvo::measure
