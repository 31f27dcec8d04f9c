/*
 * Draws the scope graphs of the main window and the touch pages from AppState. Each cycle the
 * evaluation graphs get cursors, bars and bands, while the teach marker kept in each sensor's
 * state gathers whatever parts the cycles set. For strip charts, StoreChartPoint only records a
 * value and asks that window's pacer for a push; ShowStripChart later draws the shared history
 * with the settings the layout's ring and the zoom give. Video graphs are plotted either on the
 * transfer's fixed scale (PlotVideoGraphs) or on the sensor's own x positions (PlotSensorVideo).
 * ShowMeasurementGraphs and ShowVideoGraphs swap which main-window widgets are visible.
 */
#include "app/handlers/scope_displays.h"

#include "app/app_context.h"
#include "app/handlers/page_controls.h"
#include "measure/strip_chart.h"
#include "measure/video_curves.h"
#include "measure/video_plot.h"
#include "touch/line_axis.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchVideoPanel.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <array>

namespace korvo::app {
namespace {

using params::Sensor;

// Only the main window's graphs; the touch page's come from VideoGraphOf.
ui::VideoGraph* MainVideoGraph(AppContext& context, Sensor sensor) {
    auto& main = context.panels.PANEL();
    return sensor == Sensor::Master ? main.GRAPHVideoMaster : main.GRAPHVideoSlave;
}

ui::VideoGraph* VideoGraphOf(AppContext& context, VideoTarget target, Sensor sensor) {
    if (target == VideoTarget::MainWindow) {
        return MainVideoGraph(context, sensor);
    }
    auto& page = context.panels.TouchVideoPanel();
    return sensor == Sensor::Master ? page.GRAPHVideoMaster : page.GRAPHVideoSlave;
}

// The transfer's scale spans the whole position line whatever the sensor's pixel count, so
// its axis does too: a shorter axis would cut the curve off. The touch page spans the line of
// the touch window's position graphs, so a shadow stands at the same place on both.
ui::AxisRange TransferVideoAxis(const AppState& state, VideoTarget target) {
    // The main window's axis is 0 to kPixelCount, whatever the device reports.
    if (target == VideoTarget::MainWindow) {
        return {0.0, static_cast<double>(params::kPixelCount)};
    }
    const touch::LineAxis line = touch::WholeLineAxis(state.device.hardwareInfo.PixelCount());
    return {line.first, line.last};
}

QString SensorName(Sensor sensor) {
    return sensor == Sensor::Master ? QStringLiteral("MASTER") : QStringLiteral("SLAVE");
}

// The threshold in words: a flat line by its level, anything else as a curve.
QString ThresholdWords(const measure::VideoCurve& threshold, int fullScale) {
    // For example, a threshold that is 800 everywhere with full scale 4095 reads "threshold line
    // at 800 of 4095".
    const bool flat = std::all_of(threshold.begin(), threshold.end(),
                                  [&](std::uint16_t v) { return v == threshold.front(); });
    if (flat) {
        return QStringLiteral("threshold line at %1 of %2").arg(threshold.front()).arg(fullScale);
    }
    return QStringLiteral("threshold curve");
}

// Cursor 3 keeps what a cycle does not say anew.
void KeepTeachMarker(measure::TeachMarker& kept, const measure::TeachMarker& update) {
    // A field of the update is copied only when it tests true. One that tests false leaves the
    // kept value, so the last position survives cycles that do not send one.
    if (update.shown) {
        kept.shown = update.shown;
    }
    if (update.position) {
        kept.position = update.position;
    }
}

void ShowEvalGraph(ui::EvalGraph& graph, const measure::EvalGraphView& view,
                   measure::TeachMarker& kept) {
    // The marker is merged before it is drawn, so the graph shows the kept state and not just this
    // cycle's part.
    graph.ShowEvaluation(view.cursor1, view.cursor2, view.signalBars, view.teachBands);
    KeepTeachMarker(kept, view.teachMarker);
    graph.SetTeachMarker(kept);
}

// One flag drives both groups: true shows the strip chart and its controls and hides the video
// graphs with their reference column; false does the reverse.
void ShowChartControls(AppContext& context, bool shown) {
    auto& main = context.panels.PANEL();
    main.STRIPChart->setVisible(shown);
    main.RINGgtype->setVisible(shown);
    main.TOGGBTNZoom->setVisible(shown);
    main.GRAPHVideoMaster->setVisible(!shown);
    main.GRAPHVideoSlave->setVisible(!shown);
    // The reference column (its buttons and deviations) belongs to the video graphs.
    const std::array<QWidget*, 6> deviation{main.captionRefDevMaster, main.NDISPrefDevMaster,
                                            main.BTNStoreRef,         main.BTNClearRef,
                                            main.captionRefDevSlave,  main.NDISPrefDevSlave};
    for (QWidget* w : deviation) {
        w->setVisible(!shown);
    }
}

} // namespace

// Only the main window's evaluation graphs; each sensor's kept marker is updated as it is drawn.
void ShowMeasurementDisplays(AppContext& context, const measure::MeasurementView& view) {
    AppState& s = context.state;
    auto& main = context.panels.PANEL();
    ShowEvalGraph(*main.GRAPHEvalMaster, view.master, s.sensors[Sensor::Master].teachMarker);
    ShowEvalGraph(*main.GRAPHEvalSlave, view.slave, s.sensors[Sensor::Slave].teachMarker);
}

// The same merge as ShowMeasurementDisplays but without drawing, for cycles no push shows.
void KeepTeachMarkers(AppContext& context, const measure::MeasurementView& view) {
    AppState& s = context.state;
    KeepTeachMarker(s.sensors[Sensor::Master].teachMarker, view.master.teachMarker);
    KeepTeachMarker(s.sensors[Sensor::Slave].teachMarker, view.slave.teachMarker);
}

// Nothing is drawn here. The value waits in that window's display state until its pacer's next
// push.
void StoreChartPoint(AppContext& context, bool touchWindow, std::int32_t valueUm) {
    if (touchWindow) {
        context.displays.touch.chartValueUm = valueUm;
    } else {
        context.displays.main.chartValueUm = valueUm;
    }
    context.displays.PacerOf(touchWindow).Request();
}

void ShowStripChart(AppContext& context, bool touchLayout, std::int32_t valueUm) {
    const AppState& s = context.state;
    ui::PanelSet& panels = context.panels;
    ui::StripChart* chart =
        touchLayout ? panels.TouchGraphPanel().STRIPChart : panels.PANEL().STRIPChart;
    chart->ShowChart(measure::ViewStripChart(s.chartHistory, s.eval, valueUm,
                                             StripChartSettings(context, touchLayout)));
}

measure::ChartViewSettings StripChartSettings(AppContext& context, bool touchLayout) {
    auto& panels = context.panels;
    const QComboBox* ring =
        touchLayout ? panels.TouchGraphPanel().RINGgtype : panels.PANEL().RINGgtype;
    // Ring index 0 means the pixel view; any other index means millimetres.
    return {.pixelView = ring->currentIndex() == 0,
            .zoom = context.state.zoom,
            .mmAxisDecimals = context.state.device.mmAxisDecimals};
}

void ShowIdleStripCharts(AppContext& context) {
    for (const bool touch : {false, true}) {
        // Each layout is centred on the current measured value, with no new point added.
        ShowStripChart(context, touch, context.state.measurement.MeasValueUm());
    }
}

void PlotVideoGraphs(AppContext& context, VideoTarget target) {
    AppState& s = context.state;
    const auto fullScale = static_cast<std::uint32_t>(s.device.videoFullScale);
    const ui::AxisRange x = TransferVideoAxis(s, target);
    const measure::VideoXScale scale = measure::FixedVideoXScale();
    for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        // The mode comes from the selector of the layout in use; 0 labels the plot FIX, anything
        // else AUTO.
        const std::uint32_t mode =
            ReadIndex(ControlsInUse(s.touchMode, context.panels).Of(sensor).videoThdMode);
        // Only the fixed line and the received auto curve are filled in; TransferThreshold picks
        // one of them by mode.
        measure::SensorVideoCurves curves;
        curves.fixedLine = s.sensors[sensor].fixedLine;
        curves.autoCurves.received = s.sensors[sensor].autoCurve;
        const measure::VideoCurve& threshold = measure::TransferThreshold(mode, curves);
        VideoGraphOf(context, target, sensor)
            ->ShowPlot(
                measure::PlotVideo(measure::VideoOf(s.video, sensor), threshold, scale, fullScale),
                x,
                SensorName(sensor) + QStringLiteral(" video signal, ") +
                    (mode == 0 ? QStringLiteral("FIX ") : QStringLiteral("AUTO ")) +
                    ThresholdWords(threshold, s.device.videoFullScale));
    }
}

ui::VideoGraph* VideoGraphInUse(AppContext& context, Sensor sensor) {
    return VideoGraphOf(
        context, context.state.touchMode ? VideoTarget::TouchVideoPage : VideoTarget::MainWindow,
        sensor);
}

// Unlike PlotVideoGraphs, this uses the device's own x positions and an axis from 0 to
// videoAxisMaxPixels.
void PlotSensorVideo(AppContext& context, Sensor sensor, const measure::VideoCurve& threshold) {
    AppState& s = context.state;
    const measure::VideoPlot plot =
        measure::PlotVideo(measure::VideoOf(s.video, sensor), threshold, s.device.videoXPositions,
                           static_cast<std::uint32_t>(s.device.videoFullScale));
    VideoGraphInUse(context, sensor)
        ->ShowPlot(plot, {0.0, s.device.videoAxisMaxPixels},
                   SensorName(sensor) + QStringLiteral(" video signal, ") +
                       ThresholdWords(threshold, s.device.videoFullScale));
}

void ShowMeasurementGraphs(AppContext& context) {
    ShowChartControls(context, true);
}

void ShowVideoGraphs(AppContext& context) {
    ShowChartControls(context, false);
}

} // namespace korvo::app
