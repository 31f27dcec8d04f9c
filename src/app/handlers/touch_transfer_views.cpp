#include "app/handlers/touch_transfer_views.h"

#include "app/app_context.h"
#include "app/control_sets.h"
#include "app/handlers/scope_displays.h"
#include "app/handlers/touch_colours.h"
#include "app/handlers/touch_lamps.h"
#include "app/handlers/touch_value_views.h"
#include "cycle/measurement_cycle.h"
#include "ui/control_style.h"
#include "ui/graphs/eval_graph.h"
#include "ui/statistics_page.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchRecorderPanel.h"

#include <QLabel>
#include <QPushButton>
#include <initializer_list>

namespace korvo::app {
namespace {

using ui::PanelId;

void Show(ui::PanelSet& p, PanelId id) {
    p.Widget(id)->show();
    p.Widget(id)->raise();
}

void Hide(ui::PanelSet& p, std::initializer_list<PanelId> ids) {
    for (PanelId id : ids) {
        p.Widget(id)->hide();
    }
}

// Num, else Graph with the values strip, else Num switched on; never the recorder page, whose
// toggle goes off with it (a start from there after a recording would leave two toggles on).
void ChooseMeasurementPage(AppContext& context) {
    ui::PanelSet& p = context.panels;
    Ui::TSDPANEL& t = p.TSDPANEL();
    t.TTOGG_Recorder->setChecked(false);
    if (t.TTOGG_Statistics->isChecked()) {
        // The statistics page stays in front and fills from the first cycle on.
        Hide(p, {PanelId::TouchRecorderPanel});
        return;
    }
    if (!t.TTOGG_Num->isChecked() && t.TTOGG_Graph->isChecked()) {
        Show(p, PanelId::TouchGraphPanel);
        Show(p, PanelId::TouchValuesPanel);
    } else {
        t.TTOGG_Num->setChecked(true);
        Show(p, PanelId::TouchNumPanel);
        Hide(p, {PanelId::TouchValuesPanel});
    }
    Hide(p, {PanelId::TouchRecorderPanel});
}

// Lit while a recording runs, hidden otherwise.
void ShowRecordingLamps(AppContext& context) {
    QLabel* lamps[] = {context.panels.TSDPANEL().LEDrecording,
                       context.panels.TouchRecorderPanel().LEDrecording};
    for (QLabel* lamp : lamps) {
        lamp->setVisible(context.state.recorder.active);
        if (context.state.recorder.active) {
            ui::SetLamp(lamp, true, kTouchActiveButtonColour);
        }
    }
}

// What both loops do to the touch window when they start; the started button turns green.
void ShowTransferRunning(AppContext& context, QPushButton* started, ControlSet dimmed) {
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    t.labelIdle->hide();
    ui::SetBackgroundColour(t.statusLine, kTouchStatusRunningBackground);
    ui::SetBackgroundColour(started, kTouchActiveButtonColour);
    SetControlsEnabled(context.panels, dimmed, false);
}

} // namespace

void StartTouchMeasurementViews(AppContext& context) {
    ui::PanelSet& p = context.panels;
    SwitchToleranceLampsOff(p, TouchLampPage::Num);
    ChooseMeasurementPage(context);
    ShowRecordingLamps(context);
    Ui::TSDPANEL& t = p.TSDPANEL();
    ShowTransferRunning(context, t.BTNRun, ControlSet::TouchMeasurementStart);
    t.GRAPHposMaster->show();
    t.GRAPHposSlave->show();
    p.TouchGraphPanel().TOGGBTNZoom->show();
}

void ShowTouchMeasurementCycle(AppContext& context, cycle::CycleResult& result) {
    ShowTouchValues(context, result.lampLimits);
    StoreChartPoint(context, true, result.valueUm);
}

void StartTouchVideoViews(AppContext& context) {
    ui::PanelSet& p = context.panels;
    Ui::TSDPANEL& t = p.TSDPANEL();
    // The Calibrate toggle keeps its state: the video page is not one of the toggled pages.
    for (QPushButton* toggle :
         {t.TTOGG_Para0, t.TTOGG_Para1, t.TTOGG_Para2, t.TTOGG_Num, t.TTOGG_Graph, t.TTOGG_Recorder,
          t.TTOGG_Connect, t.TTOGG_Statistics}) {
        toggle->setChecked(false);
    }
    context.statistics.touch->hide();
    Hide(p, {PanelId::TouchNumPanel, PanelId::TouchRecorderPanel, PanelId::TouchPara0Panel,
             PanelId::TouchPara1Panel, PanelId::TouchPara2Panel, PanelId::TouchConnectPanel});
    Show(p, PanelId::TouchVideoPanel);
    Show(p, PanelId::TouchValuesPanel);
    ShowTransferRunning(context, t.BTNVideo, ControlSet::TouchVideoStart);
}

void ShowTouchTransferEnded(AppContext& context) {
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    ui::SetBackgroundColour(t.BTNRun, kTouchIdleButtonColour);
    ui::SetBackgroundColour(t.BTNVideo, kTouchIdleButtonColour);
    t.labelIdle->show();
}

void ShowTouchVideoCycle(AppContext& context, cycle::CycleResult& result) {
    ShowTouchValues(context, result.lampLimits);
    context.displays.touch.video = true;
}

} // namespace korvo::app
