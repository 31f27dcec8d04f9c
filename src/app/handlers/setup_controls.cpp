#include "app/handlers/setup_controls.h"

#include "app/app_context.h"
#include "app/handlers/help_box.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/scope_displays.h"
#include "measure/video_curves.h"
#include "ui/event_adapter.h"
#include "ui_PANEL.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace korvo::app {
namespace {

using params::CommonField;
using params::LabelOccasion;
using params::Sensor;
using params::SensorField;

// The twin of a field: the value of the layout in use, written into the other one with its
// signals blocked so the copy does not run the twin's handler in turn.
template <class Field, class Pick>
void MirrorFromLayoutInUse(AppContext& context, const Pick& pick) {
    Field* desktop = pick(DesktopControls(context.panels));
    Field* touch = pick(TouchControls(context.panels));
    Field* from = context.state.touchMode ? touch : desktop;
    Field* to = context.state.touchMode ? desktop : touch;
    const QSignalBlocker blocker(to);
    to->setValue(from->value());
}

// The help box belongs to the main window; the field sits on a page inside it, so its place is
// taken relative to the box's parent.
void ToggleToleranceHelp(AppContext& context, HelpTopic topic, QWidget* field) {
    const QWidget* area = context.panels.PANEL().HelpText1->parentWidget();
    const QPoint at = field->mapToGlobal(QPoint(0, 0)) - area->mapToGlobal(QPoint(0, 0));
    ToggleHelpAt(context, topic, Rect{at.x(), at.y(), field->width(), field->height()});
}

void Tolerance(AppContext& context, int event, HelpTopic topic,
               QDoubleSpinBox* CommonControls::*field) {
    if (event == ui::kEventValueChanged || event == ui::kEventCommit) {
        MirrorFromLayoutInUse<QDoubleSpinBox>(
            context, [field](const LayoutControls& l) { return l.common.*field; });
    } else if (event == ui::kEventRightClick) {
        ToggleToleranceHelp(context, topic, DesktopControls(context.panels).common.*field);
    }
}

void Teach(AppContext& context, int event, Sensor sensor) {
    if (event == ui::kEventCommit) {
        MirrorFromLayoutInUse<QSpinBox>(
            context, [sensor](const LayoutControls& l) { return l.Of(sensor).teachPix; });
    }
}

// AUTO before the sensor sent its curve shows the start line at the frame's percentage of the
// device's full scale; the slider preview and a save go on from the same curve.
void RedrawVideoGraph(AppContext& context, Sensor sensor, std::uint32_t mode) {
    AppState& s = context.state;
    SensorState& own = s.sensors[sensor];
    measure::VideoCurve& display = own.autoDisplay;
    measure::VideoCurve& stored = own.autoStored;
    measure::SensorVideoCurves curves{
        .fixedLine = own.fixedLine,
        .autoCurves = {.received = own.autoCurve, .display = display, .stored = stored},
    };
    if (mode == 1) {
        curves.autoCurves.LevelStartLine(s.frame.Get(sensor, SensorField::VideoThdAuto),
                                         static_cast<std::uint32_t>(s.device.videoFullScale));
        display = curves.autoCurves.display;
        stored = curves.autoCurves.stored;
    }
    PlotSensorVideo(context, sensor, measure::ModeSwitchThreshold(mode, curves));
}

void VideoThresholdMode(AppContext& context, int event, Sensor sensor) {
    if (event != ui::kEventCommit) {
        return;
    }
    const AppState& s = context.state;
    const std::uint32_t mode =
        ReadIndex(ControlsInUse(s.touchMode, context.panels).Of(sensor).videoThdMode);
    const bool automatic = mode == 1;
    const std::uint32_t percent =
        s.frame.Get(sensor, automatic ? SensorField::VideoThdAuto : SensorField::VideoThdFix);
    for (const LayoutControls& layout :
         {DesktopControls(context.panels), TouchControls(context.panels)}) {
        const SensorControls& page = layout.Of(sensor);
        ShowIndex(page.videoThdMode, mode);
        page.saveThreshold->setEnabled(automatic);
        ShowThreshold(page.threshold, percent);
    }
    RedrawVideoGraph(context, sensor, mode);
    if (sensor == Sensor::Master) {
        ShowModeLabel(context.panels, ModeLabelSlot::VideoModeMaster,
                      params::MasterVideoModeLabel(mode, LabelOccasion::SelectorChange));
    } else {
        ShowModeLabel(context.panels, ModeLabelSlot::VideoModeSlave,
                      params::SlaveVideoModeLabel(mode));
    }
}

} // namespace

void CC_NUMToleranceUP(AppContext& context, int event) {
    Tolerance(context, event, HelpTopic::ToleranceUp, &CommonControls::upperTolerance);
}

void CC_NUMToleranceLO(AppContext& context, int event) {
    Tolerance(context, event, HelpTopic::ToleranceLo, &CommonControls::lowerTolerance);
}

void CC_NUMTeachA(AppContext& context, int event) {
    Teach(context, event, Sensor::Master);
}

void CC_NUMTeachB(AppContext& context, int event) {
    Teach(context, event, Sensor::Slave);
}

void CC_DROPvthdmodeA(AppContext& context, int event) {
    VideoThresholdMode(context, event, Sensor::Master);
}

void CC_DROPvthdmodeB(AppContext& context, int event) {
    VideoThresholdMode(context, event, Sensor::Slave);
}

void CC_BINSWmMode(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    const AppState& s = context.state;
    const std::uint32_t mode = ReadIndex(ControlsInUse(s.touchMode, context.panels).setpoint.mode);
    // The setpoint typed but not yet read into the frame gives way to the frame's.
    const std::uint32_t setpointUm = s.frame.Get(CommonField::SetpointUm);
    for (const LayoutControls& layout :
         {DesktopControls(context.panels), TouchControls(context.panels)}) {
        ShowIndex(layout.setpoint.mode, mode);
        ShowUm(layout.setpoint.setpoint, setpointUm);
    }
    ShowModeLabel(context.panels, ModeLabelSlot::SetpointMode, params::SetpointModeLabel(mode));
}

void BindSetupControls(AppContext& context) {
    const auto bind = [&context](QWidget* control, void (*handler)(AppContext&, int)) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    };
    for (const LayoutControls& layout :
         {DesktopControls(context.panels), TouchControls(context.panels)}) {
        bind(layout.common.upperTolerance, CC_NUMToleranceUP);
        bind(layout.common.lowerTolerance, CC_NUMToleranceLO);
        // The desktop teach fields also move the teach marker through their own handler.
        bind(layout.master.teachPix, CC_NUMTeachA);
        bind(layout.slave.teachPix, CC_NUMTeachB);
        bind(layout.master.videoThdMode, CC_DROPvthdmodeA);
        bind(layout.slave.videoThdMode, CC_DROPvthdmodeB);
        bind(layout.setpoint.mode, CC_BINSWmMode);
    }
}

} // namespace korvo::app
