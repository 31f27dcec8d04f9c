#include "app/handlers/threshold_save.h"

#include "app/app_context.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/scope_displays.h"
#include "link/commands.h"
#include "link/measurement_request.h"
#include "platform/ui_pause.h"
#include "ui/event_adapter.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"
#include "ui_TouchGraphPanel.h"

#include <QPushButton>
#include <QSlider>

namespace korvo::app {
namespace {

using params::Sensor;
using params::SensorField;
using ui::PanelId;

void BringVideoGraphToView(AppContext& context, Sensor sensor) {
    auto& panels = context.panels;
    if (context.state.touchMode) {
        panels.TouchGraphPanel().STRIPChart->hide();
        for (PanelId id :
             {PanelId::TouchNumPanel, PanelId::TouchRecorderPanel, PanelId::TouchPara0Panel,
              PanelId::TouchPara1Panel, PanelId::TouchPara2Panel, PanelId::TouchConnectPanel}) {
            panels.Widget(id)->hide();
        }
        panels.Widget(PanelId::TouchVideoPanel)->show();
        panels.Widget(PanelId::TouchValuesPanel)->show();
        return;
    }
    auto& main = panels.PANEL();
    (sensor == Sensor::Master ? main.GRAPHVideoMaster : main.GRAPHVideoSlave)->show();
    main.STRIPChart->hide();
}

struct SensorSave {
    const char* name;
    link::LinkResult (*save)(link::SensorLink&, std::uint16_t);
    link::VideoKind curveKind;
    double settleSeconds;
};

SensorSave SaveOf(Sensor sensor) {
    if (sensor == Sensor::Master) {
        return {"MASTER", &link::SaveMasterVideoThreshold, link::VideoKind::MasterCurve, 0.2};
    }
    return {"SLAVE", &link::SaveSlaveVideoThreshold, link::VideoKind::SlaveCurve, 0.5};
}

// A second exchange must never start while a transfer or other work holds the link; the
// operator is told, on a line the next cycle does not overwrite at once, instead of being asked
// a question whose answer could not be carried out.
bool LinkFree(AppContext& context) {
    const link::AccessDecision decision = context.access.Decide(LinkAction::SaveVideoThreshold);
    if (decision.verdict == AccessVerdict::RunNow) {
        return true;
    }
    context.status.HoldLayout(context.state.touchMode, decision.refusalText);
    return false;
}

void SaveVideoThreshold(AppContext& context, Sensor sensor) {
    AppState& s = context.state;
    // Refused before anything changes on the screen: the running transfer keeps its graphs.
    if (!LinkFree(context)) {
        return;
    }
    BringVideoGraphToView(context, sensor);
    if (!context.popups.AskYesNo(QStringLiteral("ATTENTION!"),
                                 QStringLiteral("Laser-Light measureing section must be "
                                                "uncovered!!!")) ||
        !LinkFree(context)) {
        return;
    }
    SensorState& own = s.sensors[sensor];
    own.autoDisplay = own.autoStored;

    const auto percent = static_cast<std::uint16_t>(
        ControlsInUse(s.touchMode, context.panels).Of(sensor).threshold->value());
    s.frame.Set(sensor, SensorField::VideoThdAuto, percent);

    LinkOperationScope busy(context.access);
    const SensorSave how = SaveOf(sensor);
    // The curve is fetched whatever the save answered: it shows what the sensor now uses.
    static_cast<void>(how.save(busy.Link(), percent));
    context.status.ShowLayout(s.touchMode, busy.Link().Status().str());
    // The sensor needs a moment to settle its new threshold before it reports the curve.
    platform::PauseKeepingUiAlive(how.settleSeconds);

    link::ReceivedCurves curves{s.sensors[Sensor::Master].autoCurve,
                                s.sensors[Sensor::Slave].autoCurve};
    if (!Succeeded(link::RequestVideo(busy.Link(), how.curveKind, s.video, curves))) {
        return;
    }
    s.sensors[Sensor::Master].autoCurve = curves.master;
    s.sensors[Sensor::Slave].autoCurve = curves.slave;
    own.autoDisplay = own.autoCurve;
    PlotSensorVideo(context, sensor, own.autoDisplay);
}

} // namespace

void CC_CBTNSaveVideoThresholdA(AppContext& context, int event) {
    if (event == ui::kEventCommit) {
        SaveVideoThreshold(context, Sensor::Master);
    }
}

void CC_CBTNSaveVideoThresholdB(AppContext& context, int event) {
    if (event == ui::kEventCommit) {
        SaveVideoThreshold(context, Sensor::Slave);
    }
}

void BindThresholdSave(AppContext& context) {
    for (const LayoutControls& layout :
         {DesktopControls(context.panels), TouchControls(context.panels)}) {
        ui::Bind(layout.master.saveThreshold,
                 [&context](int event) { CC_CBTNSaveVideoThresholdA(context, event); });
        ui::Bind(layout.slave.saveThreshold,
                 [&context](int event) { CC_CBTNSaveVideoThresholdB(context, event); });
    }
}

} // namespace korvo::app
