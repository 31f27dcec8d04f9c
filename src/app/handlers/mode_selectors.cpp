/*
 * Handles the mode drop-downs, the teach position fields and the video threshold sliders. A
 * drop-down reads its index from the layout in use and applies the resulting enablement to both
 * layouts, so the twins agree. It then updates the teach markers, the chart range or the mode
 * labels. A threshold slider previews a threshold on the video graph while it moves, and a left
 * click in the auto mode fetches the sensor's curve over the link. BindModeSelectors ties both
 * layouts' controls to the same handlers.
 */
#include "app/handlers/mode_selectors.h"

#include "app/app_context.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/page_graphs.h"
#include "link/measurement_request.h"
#include "measure/video_curves.h"
#include "ui/event_adapter.h"
#include "ui_PANEL.h"
#include "ui_Para1Panel.h"
#include "ui_Para2Panel.h"
#include "ui_TouchGraphPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QSpinBox>

namespace korvo::app {
namespace {

using params::CommonField;
using params::EvalMode;
using params::LabelOccasion;
using params::Sensor;
using params::SensorField;

// Touch controls when touchMode is set, desktop controls otherwise.
LayoutControls InUse(AppContext& context) {
    return ControlsInUse(context.state.touchMode, context.panels);
}

// Desktop first, then touch; apply gets each layout's controls in turn.
void ApplyToBothLayouts(AppContext& context, const auto& apply) {
    apply(DesktopControls(context.panels));
    apply(TouchControls(context.panels));
}

// The strip chart's graph-type ring of the layout in use.
std::uint32_t GraphType(AppContext& context) {
    auto& panels = context.panels;
    return ReadIndex(context.state.touchMode ? panels.TouchGraphPanel().RINGgtype
                                             : panels.PANEL().RINGgtype);
}

// An empty optional leaves the marker as it was, so a mode can change one sensor's marker alone.
void SetMarkerShown(measure::TeachMarker& marker, std::optional<bool> shown) {
    if (shown) {
        marker.shown = *shown;
    }
}

void MoveTeachMarker(AppContext& context, Sensor sensor, const QSpinBox* field) {
    measure::TeachMarker& marker = context.state.sensors[sensor].teachMarker;
    // The field's value becomes the marker's x; y is fixed at 1.0.
    marker.position = measure::PlotPoint{static_cast<double>(field->value()), 1.0};
    ShowTeachMarkers(context);
}

// Value changed: the sensor's video graph comes to the front with the threshold the slider
// would set; nothing is stored in the frame.
void PreviewThreshold(AppContext& context, Sensor sensor) {
    AppState& s = context.state;
    auto& main = context.panels.PANEL();
    (sensor == Sensor::Master ? main.GRAPHVideoMaster : main.GRAPHVideoSlave)->show();
    // The strip chart is hidden so that the video graph brought forward is the one in view.
    main.STRIPChart->hide();

    const LayoutControls layout = InUse(context);
    const SensorControls& page = layout.Of(sensor);
    const auto percent = static_cast<std::uint32_t>(page.threshold->value());
    // Index 1 is the auto mode: the preview scales the sensor's video curve by the slider percent
    // and passes it on. Any other index draws a fixed line from the percent and the device's video
    // full scale.
    if (ReadIndex(page.videoThdMode) == 1) {
        PreviewAutoThreshold(context, sensor,
                             measure::ScaleCurve(measure::VideoOf(s.video, sensor), percent));
        return;
    }
    s.sensors[sensor].fixedLine =
        measure::FixedThresholdLine(percent, static_cast<std::uint32_t>(s.device.videoFullScale));
    RedrawVideoWithFixedLine(context, sensor);
}

// Press in AUTO: the sensor's own curve becomes the fixed threshold line. A press while the
// link carries another exchange does nothing: the link takes one exchange at a time.
void FetchSensorCurve(AppContext& context, Sensor sensor) {
    AppState& s = context.state;
    // The layout in use must be at the auto index, and the link must allow the fetch now;
    // otherwise the press is ignored.
    if (ReadIndex(InUse(context).Of(sensor).videoThdMode) != 1 ||
        context.access.Decide(LinkAction::FetchThresholdCurve).verdict != AccessVerdict::RunNow) {
        return;
    }
    LinkOperationScope busy(context.access);
    link::ReceivedCurves curves{s.sensors[Sensor::Master].autoCurve,
                                s.sensors[Sensor::Slave].autoCurve};
    const auto kind =
        sensor == Sensor::Master ? link::VideoKind::MasterCurve : link::VideoKind::SlaveCurve;
    const link::LinkResult result = link::RequestVideo(busy.Link(), kind, s.video, curves);
    // The link's status is shown whether or not the exchange succeeded.
    context.status.ShowLayout(s.touchMode, busy.Link().Status().str());
    if (!Succeeded(result)) {
        return;
    }
    // On success, both auto curves are taken back, and only the pressed sensor's fixed line is
    // replaced with its curve.
    s.sensors[Sensor::Master].autoCurve = curves.master;
    s.sensors[Sensor::Slave].autoCurve = curves.slave;
    if (sensor == Sensor::Master) {
        s.sensors[Sensor::Master].fixedLine = curves.master;
    } else {
        s.sensors[Sensor::Slave].fixedLine = curves.slave;
    }
}

void ThresholdSlider(AppContext& context, Sensor sensor, int event) {
    if (event == ui::kEventValueChanged) {
        PreviewThreshold(context, sensor);
    } else if (event == ui::kEventLeftClick) {
        FetchSensorCurve(context, sensor);
    }
}

} // namespace

void CC_DropEvalMode(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    AppState& s = context.state;
    // An index outside the known modes is read as the master mode.
    const EvalMode mode = params::InterpretEvalMode(ReadIndex(InUse(context).common.evalMode),
                                                    params::OutOfRangeEvalMode::AsMaster);
    const params::SetpointModeSwitch setpointMode = params::SetpointModeSwitchForSelector(mode);
    // The choice is read from one layout, but the teach, setpoint-mode and setpoint enablement
    // goes to both, so the twin drop-downs stay in the same state. This handler only enables the
    // setpoint field and never disables it.
    ApplyToBothLayouts(context, [&](const LayoutControls& layout) {
        SetTeachInputsUsable(layout, params::TeachInputUsability(mode));
        if (setpointMode.forcedValue) {
            ShowIndex(layout.setpoint.mode, *setpointMode.forcedValue);
        }
        layout.setpoint.mode->setEnabled(setpointMode.usable);
        if (setpointMode.setpointFieldMadeUsable) {
            layout.setpoint.setpoint->setEnabled(true);
        }
    });

    const params::TeachMarkers markers = params::TeachMarkersForSelector(mode);
    SetMarkerShown(s.sensors[Sensor::Master].teachMarker, markers.masterShown);
    SetMarkerShown(s.sensors[Sensor::Slave].teachMarker, markers.slaveShown);
    ShowTeachMarkers(context);

    // The chart range comes from the mode, the strip-chart graph type of the layout in use, both
    // sensors' recorded ranges in micrometres and the current range. It replaces the stored range.
    const params::ChartRange range = params::ChartRangeForEvalSelector(
        mode, static_cast<int>(GraphType(context)), s.sensors[Sensor::Master].record.RangeUm(),
        s.sensors[Sensor::Slave].record.RangeUm(), {s.eval.ChartMaxMm, s.eval.ChartMinMm});
    s.eval.ChartMaxMm = range.maxMm;
    s.eval.ChartMinMm = range.minMm;

    ShowModeLabel(
        context.panels, ModeLabelSlot::EvalMode,
        params::EvalModeLabel(static_cast<std::uint32_t>(mode), LabelOccasion::SelectorChange));
}

void CC_DROPHardwareMode(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    // Enablement is decided from the layout in use and applied to both layouts.
    const bool usable = params::ToleranceInputsUsableAfterHardwareSelector(
        ReadIndex(InUse(context).common.hardwareMode));
    ApplyToBothLayouts(context,
                       [&](const LayoutControls& l) { SetToleranceInputsUsable(l, usable); });
}

void CC_DROPtrigMode(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    // Only the label changes; nothing is stored in state.
    ShowModeLabel(context.panels, ModeLabelSlot::Trigger,
                  params::TriggerModeLabel(ReadIndex(InUse(context).common.triggerMode)));
}

void CC_DROPpolarity(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    ShowModeLabel(context.panels, ModeLabelSlot::Polarity,
                  params::PolarityLabel(ReadIndex(InUse(context).common.polarity),
                                        LabelOccasion::SelectorChange));
}

// Each teach field exists once, on its sensor page, so these handlers read it directly rather than
// through the layout in use.
void CC_NEDITeachA(AppContext& context, int event) {
    if (event == ui::kEventCommit) {
        MoveTeachMarker(context, Sensor::Master, context.panels.Para1Panel().NEDITeachA);
    }
}

void CC_NEDITeachB(AppContext& context, int event) {
    if (event == ui::kEventCommit) {
        MoveTeachMarker(context, Sensor::Slave, context.panels.Para2Panel().NEDITeachB);
    }
}

// ThresholdSlider splits the events: a value change previews, and a left click fetches.
void CC_SLIDEVideoTHD_A(AppContext& context, int event) {
    ThresholdSlider(context, Sensor::Master, event);
}

void CC_SLIDEVideoTHD_B(AppContext& context, int event) {
    ThresholdSlider(context, Sensor::Slave, event);
}

void BindModeSelectors(AppContext& context) {
    auto& p = context.panels;
    const auto bind = [&context](QWidget* control, void (*handler)(AppContext&, int)) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    };
    // Both layouts' drop-downs and sliders go to the same handlers; the teach fields below are
    // bound once.
    for (const LayoutControls& layout : {DesktopControls(p), TouchControls(p)}) {
        bind(layout.common.evalMode, CC_DropEvalMode);
        bind(layout.common.hardwareMode, CC_DROPHardwareMode);
        bind(layout.common.triggerMode, CC_DROPtrigMode);
        bind(layout.common.polarity, CC_DROPpolarity);
        bind(layout.master.threshold, CC_SLIDEVideoTHD_A);
        bind(layout.slave.threshold, CC_SLIDEVideoTHD_B);
    }
    bind(p.Para1Panel().NEDITeachA, CC_NEDITeachA);
    bind(p.Para2Panel().NEDITeachB, CC_NEDITeachB);
}

} // namespace korvo::app
