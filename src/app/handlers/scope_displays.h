#pragma once
// The scope's graphs on the main window (and its touch twin): evaluation graphs, video graphs
// and the strip chart. The transfer loops call these once per cycle; the widgets only keep the
// data and repaint at screen rate.
#include "measure/show_measurement.h"

namespace korvo::app {

struct AppContext;

// The graph part of one measurement cycle: cursors, signal-state bars and teach bands.
void ShowMeasurementDisplays(AppContext& context, const measure::MeasurementView& view);

// After each measurement cycle: the new values into the history and the strip chart redrawn.
void UpdateStripChart(AppContext& context);

// After each video cycle: both video graphs with the threshold the pages select.
void PlotVideoGraphs(AppContext& context);

// Strip chart and evaluation graphs visible, video graphs hidden.
void ShowMeasurementGraphs(AppContext& context);

// Video graphs visible, strip chart and evaluation graphs hidden.
void ShowVideoGraphs(AppContext& context);

} // namespace korvo::app
