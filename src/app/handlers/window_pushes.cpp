/*
 * Binds each window's pacer to a push that writes the view the last cycle stored for that window.
 * The values, the strip-chart value and the video flag are optional parts of the view. Each part
 * is drawn when set and then cleared. The cycle's status text is shown on every push.
 */
#include "app/handlers/window_pushes.h"

#include "app/app_context.h"
#include "app/handlers/measurement_values.h"
#include "app/handlers/reference_video_controls.h"
#include "app/handlers/scope_displays.h"
#include "app/handlers/touch_value_views.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"

namespace korvo::app {
namespace {

// Each part is written once and then dropped, so a push for the status text alone does not
// rewrite the values.
void PushMainWindow(AppContext& context) {
    MainWindowView& view = context.displays.main;
    if (view.values) {
        ShowMeasurementValues(context, *view.values);
        ShowMeasurementDisplays(context, *view.values);
        view.values.reset();
    }
    if (view.chartValueUm) {
        // The bool picks the strip chart: false here for the main window, true in PushTouchWindow
        // for the touch layout.
        ShowStripChart(context, false, *view.chartValueUm);
        view.chartValueUm.reset();
    }
    if (view.video) {
        PlotVideoGraphs(context, VideoTarget::MainWindow);
        ShowReferenceVideo(context);
        view.video = false;
    }
    context.status.ShowCycleText(false);
}

void PushTouchWindow(AppContext& context) {
    TouchWindowView& view = context.displays.touch;
    if (view.values) {
        ShowTouchValueView(context, *view.values, view.line);
        view.values.reset();
    }
    if (view.chartValueUm) {
        ShowStripChart(context, true, *view.chartValueUm);
        view.chartValueUm.reset();
    }
    if (view.video) {
        PlotVideoGraphs(context, VideoTarget::TouchVideoPage);
        Ui::PANEL& m = context.panels.PANEL();
        // After plotting for the touch video page, the panel's master and slave video graphs are
        // cleared before the reference video is shown.
        m.GRAPHVideoMaster->Clear();
        m.GRAPHVideoSlave->Clear();
        ShowReferenceVideo(context);
        view.video = false;
    }
    context.status.ShowCycleText(true);
}

} // namespace

void BindWindowPushes(AppContext& context) {
    // The lambdas capture the context by reference, so it must outlive both pacers, or at least
    // their pushes.
    context.displays.mainPacer.SetPush([&context] { PushMainWindow(context); });
    context.displays.touchPacer.SetPush([&context] { PushTouchWindow(context); });
}

} // namespace korvo::app
