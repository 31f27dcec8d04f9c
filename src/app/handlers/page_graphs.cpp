/*
 * Drawing requests from the parameter pages, each taking its data from AppState and handing it to
 * the graph widgets. Only PreviewAutoThreshold changes state: it stores the new stored copy before
 * plotting it. The video functions go through PlotSensorVideo and VideoGraphInUse, and the strip
 * chart follows the layout in use. Background filling and teach markers go to the evaluation
 * graphs of both layouts at once.
 */
#include "app/handlers/page_graphs.h"

#include "app/app_context.h"
#include "app/handlers/scope_displays.h"
#include "measure/video_curves.h"
#include "measure/video_plot.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchGraphPanel.h"

namespace korvo::app {
using params::Sensor;

// The sensor's fixedLine must already be updated by the caller, because that value is what gets
// drawn.
void RedrawVideoWithFixedLine(AppContext& context, Sensor sensor) {
    const AppState& s = context.state;
    PlotSensorVideo(context, sensor, s.sensors[sensor].fixedLine);
}

void PreviewAutoThreshold(AppContext& context, Sensor sensor,
                          const measure::VideoCurve& storedCopy) {
    AppState& s = context.state;
    SensorState& own = s.sensors[sensor];
    // Storing the copy before plotting means the preview shown and a later threshold save use the
    // same curve.
    own.autoStored = storedCopy;
    // The x positions and the full scale come from the device state, so the preview uses the same
    // scale as the received video.
    const measure::VideoPlot plot = measure::PlotVideoWithAutoPreview(
        measure::VideoOf(s.video, sensor), own.autoDisplay, own.autoStored,
        s.device.videoXPositions, static_cast<std::uint32_t>(s.device.videoFullScale));
    // The x range runs from 0 to the device's videoAxisMaxPixels, and the title names the sensor
    // as MASTER or SLAVE.
    VideoGraphInUse(context, sensor)
        ->ShowPlot(plot, {0.0, s.device.videoAxisMaxPixels},
                   QString::fromLatin1(sensor == Sensor::Master ? "MASTER" : "SLAVE") +
                       QStringLiteral(" video signal, AUTO threshold as displayed (thick) and "
                                      "the new threshold preview (thin)"));
}

void ApplyStripChartRange(AppContext& context) {
    auto& panels = context.panels;
    const bool touch = context.state.touchMode;
    // Only the chart of the layout in use gets the new axis. The other keeps its axis until it is
    // shown again and this runs.
    ui::StripChart* chart = touch ? panels.TouchGraphPanel().STRIPChart : panels.PANEL().STRIPChart;
    chart->SetAxis(
        measure::AxisAfterFrameShown(context.state.eval, StripChartSettings(context, touch)));
}

void FillEvaluationGraphBackgrounds(AppContext& context) {
    auto& main = context.panels.PANEL();
    auto& touch = context.panels.TSDPANEL();
    // Four graphs are covered: master and slave on the main window, and their position twins on
    // TSDPANEL.
    for (ui::EvalGraph* graph :
         {main.GRAPHEvalMaster, main.GRAPHEvalSlave, touch.GRAPHposMaster, touch.GRAPHposSlave}) {
        graph->FillBackground();
    }
}

// Each sensor's marker from the state goes to its graph on both windows, so the two layouts always
// show the same cursor.
void ShowTeachMarkers(AppContext& context) {
    const AppState& s = context.state;
    auto& main = context.panels.PANEL();
    auto& touch = context.panels.TSDPANEL();
    main.GRAPHEvalMaster->SetTeachMarker(s.sensors[Sensor::Master].teachMarker);
    touch.GRAPHposMaster->SetTeachMarker(s.sensors[Sensor::Master].teachMarker);
    main.GRAPHEvalSlave->SetTeachMarker(s.sensors[Sensor::Slave].teachMarker);
    touch.GRAPHposSlave->SetTeachMarker(s.sensors[Sensor::Slave].teachMarker);
}

} // namespace korvo::app
