#pragma once
// The touch layout's value display of one cycle, written into the pages the page toggles
// select: numbers, tolerance colour and lamps, and the two position graphs of the touch window.
#include "measure/eval_context.h"
#include "touch/line_axis.h"
#include "touch/touch_value_display.h"

#include <cstdint>

namespace korvo::app {

struct AppContext;

// Fills the touch result set from the current measurement frame (after the cycle's evaluation
// has run over it) and stores its display for the touch window's next push, lamps and colours
// judged against the limits the cycle's lamp used.
void ShowTouchValues(AppContext& context, const measure::EvalContext& lampLimits);

// The stored display on the pages the toggles select at the push.
void ShowTouchValueView(AppContext& context, const touch::TouchValueView& view,
                        const touch::LineAxis& line);

} // namespace korvo::app
