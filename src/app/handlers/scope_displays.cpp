#include "app/handlers/scope_displays.h"

#include "app/app_context.h"

namespace korvo::app {

// The graph widgets are not in the forms yet; until they are, the cycles leave the graph
// places untouched.

void ShowMeasurementDisplays(AppContext& /*context*/, const measure::MeasurementView& /*view*/) {}

void UpdateStripChart(AppContext& /*context*/) {}

void PlotVideoGraphs(AppContext& /*context*/) {}

void ShowMeasurementGraphs(AppContext& /*context*/) {}

void ShowVideoGraphs(AppContext& /*context*/) {}

} // namespace korvo::app
