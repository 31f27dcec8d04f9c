#pragma once
// The panel's transfer cycle: the one cycle step over the panel's frames, limits and strip
// chart, with its records going to the panel's publishing.
#include "cycle/measurement_cycle.h"

namespace korvo::app {

struct AppContext;

cycle::MeasurementCycle TransferCycle(AppContext& context);

} // namespace korvo::app
