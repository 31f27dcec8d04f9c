#pragma once
// The scope's graphs on the main window: evaluation graphs, video graphs and the strip chart.
// The transfer loops call these once per cycle; the widgets only keep the data and repaint at
// screen rate.
#include "measure/show_measurement.h"
#include "measure/strip_chart.h"
#include "measure/video_frame.h"
#include "measure/video_x_scale.h"
#include "params/parameter_frame.h"

namespace korvo::ui {
class VideoGraph;
}

namespace korvo::app {

struct AppContext;

// The graph part of one measurement cycle: cursors, signal-state bars and teach bands.
void ShowMeasurementDisplays(AppContext& context, const measure::MeasurementView& view);

// Cursor 3 of both evaluation graphs keeps what a cycle does not say anew: every cycle's
// marker goes into the kept one, also of the cycles that no push shows.
void KeepTeachMarkers(AppContext& context, const measure::MeasurementView& view);

// After a measurement cycle put its point into the shared history: one window's strip chart
// redrawn by its next push around valueUm, in the view and zoom its controls select then.
void StoreChartPoint(AppContext& context, bool touchWindow, std::int32_t valueUm);

// One layout's strip chart as the history holds it, zoomed around valueUm, in the view its own
// graph-type ring and the zoom select.
void ShowStripChart(AppContext& context, bool touchLayout, std::int32_t valueUm);

// The view a layout's strip chart is drawn in: its graph-type ring (0 pixel, else millimetre)
// and the zoom state.
measure::ChartViewSettings StripChartSettings(AppContext& context, bool touchLayout);

// Between cycles (start-up, a change of the graph-type ring or the zoom): both strip charts
// show the points so far on the axis their ring and the zoom ask for, without a new point.
void ShowIdleStripCharts(AppContext& context);

// Where a video cycle plots: the main window's two graphs or those of the touch video page.
enum class VideoTarget { MainWindow, TouchVideoPage };

// After each video cycle: both video graphs with the threshold their page's mode selector
// names (FIX: the fixed line, AUTO: the curve last received), on the transfer's fixed x scale.
void PlotVideoGraphs(AppContext& context, VideoTarget target);

// Strip chart, graph-type ring and zoom toggle visible, video graphs hidden.
void ShowMeasurementGraphs(AppContext& context);

// The reverse: video graphs in the strip chart's place. The evaluation graphs stay.
void ShowVideoGraphs(AppContext& context);

// One sensor's video graph of the layout in use: the main window's, or the touch video page's
// while the touch layout is operated.
ui::VideoGraph* VideoGraphInUse(AppContext& context, params::Sensor sensor);

// One sensor's video graph of the layout in use: its last video with the given threshold, on
// the sensor's own x scale.
void PlotSensorVideo(AppContext& context, params::Sensor sensor,
                     const measure::VideoCurve& threshold);

} // namespace korvo::app
