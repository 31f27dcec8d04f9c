#include "app/handlers/threshold_save.h"

#include "app/app_context.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/scope_displays.h"
#include "link/commands.h"
#include "link/measurement_request.h"
#include "ui/event_adapter.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"

#include <QEventLoop>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace korvo::app {
namespace {

using params::Sensor;
using params::SensorField;
using ui::PanelId;

constexpr char kBusyText[] = "Link busy - press STOP before saving the video threshold!";

// The sensor needs a moment to settle its new threshold before it reports the curve; the
// window stays alive meanwhile.
void Pause(double seconds) {
    QEventLoop wait;
    QTimer::singleShot(static_cast<int>(seconds * 1000.0), &wait, &QEventLoop::quit);
    wait.exec();
}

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
    int (*save)(link::SensorLink&, std::uint16_t);
    link::VideoKind curveKind;
    double settleSeconds;
};

SensorSave SaveOf(Sensor sensor) {
    if (sensor == Sensor::Master) {
        return {"MASTER", &link::SaveMasterVideoThreshold, link::VideoKind::MasterCurve, 0.2};
    }
    return {"SLAVE", &link::SaveSlaveVideoThreshold, link::VideoKind::SlaveCurve, 0.5};
}

bool LinkFree(AppContext& context) {
    const AppState& s = context.state;
    if (s.LinkInUse() || s.transferState == kTransferRunning) {
        context.status.ShowLayout(s.touchMode, kBusyText);
        return false;
    }
    return true;
}

void SaveVideoThreshold(AppContext& context, Sensor sensor) {
    AppState& s = context.state;
    BringVideoGraphToView(context, sensor);
    // A second exchange must never start while a transfer holds the link; the operator is
    // told instead of being asked a question whose answer could not be carried out.
    if (!LinkFree(context) ||
        !context.popups.AskYesNo(QStringLiteral("ATTENTION!"),
                                 QStringLiteral("Laser-Light measureing section must be "
                                                "uncovered!!!")) ||
        !LinkFree(context)) {
        return;
    }
    const bool master = sensor == Sensor::Master;
    measure::VideoCurve& display = master ? s.masterAutoDisplay : s.slaveAutoDisplay;
    display = master ? s.masterAutoStored : s.slaveAutoStored;

    const auto percent = static_cast<std::uint16_t>(
        ControlsInUse(s.touchMode, context.panels).Of(sensor).threshold->value());
    s.frame.Set(sensor, SensorField::VideoThdAuto, percent);

    const LinkOperationScope busy(context);
    const SensorSave how = SaveOf(sensor);
    how.save(s.link, percent);
    context.status.ShowLayout(s.touchMode, s.link.Status().str());
    Pause(how.settleSeconds);

    link::ReceivedCurves curves{s.masterAutoCurve, s.slaveAutoCurve};
    if (link::RequestVideo(s.link, how.curveKind, s.video, curves, s.transferState) != 1) {
        return;
    }
    s.masterAutoCurve = curves.master;
    s.slaveAutoCurve = curves.slave;
    display = master ? curves.master : curves.slave;
    PlotSensorVideo(context, sensor, display);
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
