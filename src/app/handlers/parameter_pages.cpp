/*
 * Moves parameter values between the editing controls and the current frame and calibration
 * records held in the app state. ReadPages takes the common page and both sensor pages of the
 * layout in use, plus the record fields, then recomputes the evaluation range and limits.
 * ShowFrame first sanitises the frame and then writes it into both the desktop and the touch
 * layouts. It then resets every dependent label, threshold, enabled state, fixed-threshold line
 * and graph background. RefreshModeLabels redoes only labels, thresholds, the setpoint and enabled
 * states, using the Refresh spellings. UpdateEvaluation is shared by reading and showing, so the
 * evaluation state matches the frame after either.
 */
#include "app/handlers/parameter_pages.h"

#include "app/app_context.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/page_graphs.h"
#include "calib/calibration_record.h"
#include "measure/eval_context.h"
#include "measure/video_curves.h"
#include "params/sanitise_frame.h"
#include "params/unit_conversion.h"
#include "ui/control_style.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchCalibPanel.h"
#include "ui_TouchNumPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace korvo::app {
namespace {

using params::CommonField;
using params::LabelOccasion;
using params::ParameterFrame;
using params::Sensor;
using params::SensorField;

// Colour values that RefreshModeLabels applies to the touch result display and the touch status
// line.
constexpr std::uint32_t kResultTextColour = 0x484848;
constexpr std::uint32_t kTouchStatusBackground = 0xF0F0F0;

// ReadPages and ShowFrame read an eval mode outside the known range with the AsMaster rule.
// RefreshModeLabels uses AsWidth instead, so the teach inputs can differ depending on which of
// them ran last.
params::EvalMode ShownEvalMode(const ParameterFrame& frame) {
    return params::InterpretEvalMode(frame.Get(CommonField::EvalMode),
                                     params::OutOfRangeEvalMode::AsMaster);
}

// ---- pages to frame

void ReadCommonPage(const LayoutControls& in, ParameterFrame& frame) {
    // Most values come from the common controls. The measurement mode and setpoint come from the
    // setpoint group, and the baud index comes from the layout itself.
    const CommonControls& c = in.common;
    frame.Set(CommonField::EvalMode, ReadIndex(c.evalMode));
    frame.Set(CommonField::TriggerMode, ReadIndex(c.triggerMode));
    frame.Set(CommonField::AnalogOutMode, ReadIndex(c.analogOutMode));
    frame.Set(CommonField::HardwareMode, ReadIndex(c.hardwareMode));
    frame.Set(CommonField::MeasurementMode, ReadIndex(in.setpoint.mode));
    frame.Set(CommonField::Average, ReadNumber(c.average));
    frame.Set(CommonField::Polarity, ReadIndex(c.polarity));
    frame.Set(CommonField::AnalogOutZoom, ReadNumber(c.analogOutZoom));
    frame.Set(CommonField::Rs232Baudrate, ReadIndex(in.baudIndex));
    // Tolerances and setpoint go through ReadUm into the micrometre fields of the frame.
    frame.Set(CommonField::UpperToleranceUm, ReadUm(c.upperTolerance));
    frame.Set(CommonField::LowerToleranceUm, ReadUm(c.lowerTolerance));
    frame.Set(CommonField::SetpointUm, ReadUm(in.setpoint.setpoint));
}

void ReadSensorPage(const SensorControls& c, Sensor sensor, ParameterFrame& frame) {
    frame.Set(sensor, SensorField::Power, ReadNumber(c.power));
    frame.Set(sensor, SensorField::TeachValuePix, ReadNumber(c.teachPix));
    frame.Set(sensor, SensorField::EvalBeginPix, ReadNumber(c.evalBegin));
    frame.Set(sensor, SensorField::EvalEndPix, ReadNumber(c.evalEnd));
    frame.Set(sensor, SensorField::OperationMode, ReadIndex(c.operationMode));
    // The mode is kept in a local variable because it also chooses below which threshold field the
    // slider value goes to.
    const std::uint32_t mode = ReadIndex(c.videoThdMode);
    frame.Set(sensor, SensorField::VideoThdMode, mode);
    frame.Set(sensor, SensorField::VideoSmooth, ReadNumber(c.videoSmooth));
    frame.Set(sensor, SensorField::TeachValueUm, ReadUm(c.teachMm));
    // One slider edits whichever threshold the page's mode uses; the other one stays.
    const auto threshold = static_cast<std::uint32_t>(c.threshold->value());
    // Any nonzero mode writes VideoThdAuto and mode 0 writes VideoThdFix. For example, slider 40
    // with mode 1 sets VideoThdAuto to 40 and leaves VideoThdFix unchanged.
    frame.Set(sensor, mode != 0 ? SensorField::VideoThdAuto : SensorField::VideoThdFix, threshold);
}

// Only the five value fields are read. The slope that ShowRecord displays is never read back into
// the record.
void ReadRecord(const RecordControls& c, calib::CalibrationRecord& record) {
    record.SetCalibValueA(c.calibValueA->value());
    // The record takes B and C as 16-bit values, so the spin box value is narrowed here.
    record.SetCalibValueB(static_cast<std::uint16_t>(c.calibValueB->value()));
    record.SetCalibValueC(static_cast<std::uint16_t>(c.calibValueC->value()));
    record.SetOffsetUm(c.offsetUm->value());
    record.SetRangeUm(c.rangeUm->value());
}

// ---- frame to pages

void ShowCommonPage(const LayoutControls& out, const ParameterFrame& frame) {
    // Mirrors ReadCommonPage field by field, so a field added to one of them needs adding to the
    // other.
    const CommonControls& c = out.common;
    ShowIndex(c.evalMode, frame.Get(CommonField::EvalMode));
    ShowIndex(c.triggerMode, frame.Get(CommonField::TriggerMode));
    ShowIndex(c.analogOutMode, frame.Get(CommonField::AnalogOutMode));
    ShowIndex(c.hardwareMode, frame.Get(CommonField::HardwareMode));
    ShowIndex(out.setpoint.mode, frame.Get(CommonField::MeasurementMode));
    ShowNumber(c.average, frame.Get(CommonField::Average));
    ShowIndex(c.polarity, frame.Get(CommonField::Polarity));
    ShowNumber(c.analogOutZoom, frame.Get(CommonField::AnalogOutZoom));
    // A baud index the ring has no entry for is not shown; the ring keeps its choice.
    ShowIndex(out.baudIndex, frame.Get(CommonField::Rs232Baudrate));
    ShowUm(c.upperTolerance, frame.Get(CommonField::UpperToleranceUm));
    ShowUm(c.lowerTolerance, frame.Get(CommonField::LowerToleranceUm));
    ShowUm(out.setpoint.setpoint, frame.Get(CommonField::SetpointUm));
}

// The threshold slider is left out here; ShowThresholdOf sets it from whichever threshold the mode
// selects.
void ShowSensorPage(const SensorControls& c, Sensor sensor, const ParameterFrame& frame) {
    ShowNumber(c.power, frame.Get(sensor, SensorField::Power));
    ShowNumber(c.teachPix, frame.Get(sensor, SensorField::TeachValuePix));
    ShowNumber(c.evalBegin, frame.Get(sensor, SensorField::EvalBeginPix));
    ShowNumber(c.evalEnd, frame.Get(sensor, SensorField::EvalEndPix));
    ShowIndex(c.operationMode, frame.Get(sensor, SensorField::OperationMode));
    ShowIndex(c.videoThdMode, frame.Get(sensor, SensorField::VideoThdMode));
    ShowNumber(c.videoSmooth, frame.Get(sensor, SensorField::VideoSmooth));
    ShowUm(c.teachMm, frame.Get(sensor, SensorField::TeachValueUm));
}

// The touch numeric panel keeps its own copies of setpoint and tolerances, and they are written
// apart from the layouts.
void ShowTouchNumCopies(ui::PanelSet& panels, const ParameterFrame& frame) {
    auto& num = panels.TouchNumPanel();
    ShowUm(num.NDISPmmSetpoint, frame.Get(CommonField::SetpointUm));
    ShowUm(num.NDISPmmTolPlus, frame.Get(CommonField::UpperToleranceUm));
    ShowUm(num.NDISPmmTolMinus, frame.Get(CommonField::LowerToleranceUm));
}

void ShowRecord(const RecordControls& c, const calib::CalibrationRecord& record) {
    ShowNumber(c.calibValueA, record.CalibValueA());
    ShowNumber(c.calibValueB, record.CalibValueB());
    ShowNumber(c.calibValueC, record.CalibValueC());
    ShowNumber(c.offsetUm, record.OffsetUm());
    ShowNumber(c.rangeUm, record.RangeUm());
    // The slope is for display only and is converted from its Q14 form for the millimetre field.
    ShowMm(c.slope, calib::SlopeFromQ14(record.SlopeQ14()));
}

void ShowRecords(AppContext& context) {
    const AppState& s = context.state;
    ShowRecord(CalibRecordControls(context.panels, Sensor::Master),
               s.sensors[Sensor::Master].record);
    ShowRecord(CalibRecordControls(context.panels, Sensor::Slave), s.sensors[Sensor::Slave].record);
    // Only the MASTER offset is shown on the touch calibration page, divided by 1000 for the
    // millimetre field. For example, 2500 µm shows as 2.5.
    ShowMm(context.panels.TouchCalibPanel().NDISPoffset,
           s.sensors[Sensor::Master].record.OffsetUm() / 1000.0);
}

// The reference lets the caller replace the stored curve by assignment.
measure::VideoCurve& FixedLineOf(AppState& s, Sensor sensor) {
    return s.sensors[sensor].fixedLine;
}

// The threshold field shows the value the mode uses; saving a threshold exists only in AUTO.
void ShowThresholdOf(AppContext& context, Sensor sensor, LabelOccasion occasion) {
    AppState& s = context.state;
    // Only mode value 1 counts as automatic here; any other value shows the fixed threshold.
    const bool automatic = s.frame.Get(sensor, SensorField::VideoThdMode) == 1;
    const std::uint32_t percent =
        s.frame.Get(sensor, automatic ? SensorField::VideoThdAuto : SensorField::VideoThdFix);
    // Both layouts, not only the one in use: a send after switching layouts must not pick up a
    // threshold the operator never saw.
    for (const LayoutControls& layout :
         {DesktopControls(context.panels), TouchControls(context.panels)}) {
        // The save-threshold button is usable only in AUTO, on both layouts.
        layout.Of(sensor).saveThreshold->setEnabled(automatic);
        ShowThreshold(layout.Of(sensor).threshold, percent);
    }
    // The fixed line is rebuilt from the percentage and the device's video full scale only when a
    // frame is shown in fixed mode. A Refresh keeps the previous line.
    if (!automatic && occasion == LabelOccasion::FrameShown) {
        FixedLineOf(s, sensor) = measure::FixedThresholdLine(
            percent, static_cast<std::uint32_t>(s.device.videoFullScale));
    }
    const std::uint32_t mode = s.frame.Get(sensor, SensorField::VideoThdMode);
    // The two sensors get their labels from different functions, and only the master's label
    // depends on the occasion.
    if (sensor == Sensor::Master) {
        ShowModeLabel(context.panels, ModeLabelSlot::VideoModeMaster,
                      params::MasterVideoModeLabel(mode, occasion));
    } else {
        ShowModeLabel(context.panels, ModeLabelSlot::VideoModeSlave,
                      params::SlaveVideoModeLabel(mode));
    }
}

// The evaluation range and limits of the frame; the main window's mode label and the tolerance
// inputs of both layouts follow them.
void UpdateEvaluation(AppContext& context) {
    AppState& s = context.state;
    const std::uint32_t evalMode = s.frame.Get(CommonField::EvalMode);
    // The Modbus publisher is told the eval mode on every update, whether or not it changed.
    context.publishing.Modbus().EvalModeChanged(evalMode);
    // The range is recomputed from both calibration records, and its result is the text of the
    // main window's eval mode label.
    ShowMainModeLabel(context.panels, ModeLabelSlot::EvalMode,
                      measure::UpdateEvalRange(s.eval, evalMode, s.sensors[Sensor::Master].record,
                                               s.sensors[Sensor::Slave].record));
    // The limits also use the measurement's hardware tolerance word. ShowFrame calls this after
    // setting the tolerance inputs from HardwareMode, so the answer given here is the one that
    // stays.
    const measure::LimitsUpdate limits =
        measure::UpdateLimits(s.eval, evalMode, s.frame, s.measurement.HwToleranceWord(),
                              s.sensors[Sensor::Master].record, s.sensors[Sensor::Slave].record);
    SetToleranceInputsUsable(DesktopControls(context.panels), limits.toleranceInputsUsable);
    SetToleranceInputsUsable(TouchControls(context.panels), limits.toleranceInputsUsable);
}

} // namespace

void ReadPages(AppContext& context) {
    AppState& s = context.state;
    ui::PanelSet& panels = context.panels;
    // Only the layout in use is read. The other layout keeps its old values until ShowFrame
    // rewrites it.
    const LayoutControls in = ControlsInUse(s.touchMode, panels);
    ReadCommonPage(in, s.frame);
    ReadSensorPage(in.master, Sensor::Master, s.frame);
    ReadSensorPage(in.slave, Sensor::Slave, s.frame);
    // The records' fields are on CalibPanel in either layout.
    ReadRecord(CalibRecordControls(panels, Sensor::Master), s.sensors[Sensor::Master].record);
    ReadRecord(CalibRecordControls(panels, Sensor::Slave), s.sensors[Sensor::Slave].record);

    // Runs after the pages are read, so range and limits follow the edited values.
    UpdateEvaluation(context);
    // Only the desktop teach inputs follow here; the touch pages and the setpoint-mode
    // selectors wait for the next shown frame.
    SetTeachInputsUsable(DesktopControls(panels),
                         params::TeachInputUsability(ShownEvalMode(s.frame)));
}

void ShowFrame(AppContext& context) {
    AppState& s = context.state;
    ui::PanelSet& panels = context.panels;
    // Sanitising comes before any control is written, so both layouts and the stored frame hold
    // the same sanitised values.
    params::SanitiseFrame(s.frame);
    const ParameterFrame& frame = s.frame;
    const LayoutControls desktop = DesktopControls(panels);
    const LayoutControls touch = TouchControls(panels);

    // Both layouts are written, so a switch of layout shows the same values.
    for (const LayoutControls& layout : {desktop, touch}) {
        ShowCommonPage(layout, frame);
        ShowSensorPage(layout.master, Sensor::Master, frame);
        ShowSensorPage(layout.slave, Sensor::Slave, frame);
    }
    ShowTouchNumCopies(panels, frame);
    ShowModeLabel(panels, ModeLabelSlot::SetpointMode,
                  params::SetpointModeLabel(frame.Get(CommonField::MeasurementMode)));
    ShowRecords(context);
    // The FrameShown occasion also rebuilds the fixed-threshold line of a sensor in fixed mode.
    ShowThresholdOf(context, Sensor::Master, LabelOccasion::FrameShown);
    ShowThresholdOf(context, Sensor::Slave, LabelOccasion::FrameShown);

    // Tolerance inputs are first enabled from HardwareMode, but UpdateEvaluation below sets them
    // again from its limits.
    const bool tolerances = params::ToleranceInputsUsable(frame.Get(CommonField::HardwareMode));
    const params::EvalMode evalMode = ShownEvalMode(frame);
    const bool setpointModeUsable = params::SetpointModeSelectorUsable(evalMode);
    for (const LayoutControls& layout : {desktop, touch}) {
        SetToleranceInputsUsable(layout, tolerances);
        SetTeachInputsUsable(layout, params::TeachInputUsability(evalMode));
        // The setpoint-mode selector follows the eval mode in both layouts.
        layout.setpoint.mode->setEnabled(setpointModeUsable);
    }
    ShowModeLabel(
        panels, ModeLabelSlot::Polarity,
        params::PolarityLabel(frame.Get(CommonField::Polarity), LabelOccasion::FrameShown));
    ShowModeLabel(
        panels, ModeLabelSlot::EvalMode,
        params::EvalModeLabel(frame.Get(CommonField::EvalMode), LabelOccasion::FrameShown));

    // Runs after the enabling above, so the limits decide in the end whether the tolerance inputs
    // are usable.
    UpdateEvaluation(context);

    // Firmware that cannot switch the threshold mode keeps the selectors dimmed; a newer one
    // found by a later connection frees them again.
    const bool fixedOnly =
        params::VideoModeSelectorsDimmed(s.device.hardwareInfo.FirmwareVersion());
    // Only the desktop selectors are dimmed here; the touch selectors are left as they are.
    desktop.master.videoThdMode->setEnabled(!fixedOnly);
    desktop.slave.videoThdMode->setEnabled(!fixedOnly);

    ApplyStripChartRange(context);
    // The fixed line is redrawn only in the desktop layout, and only for sensors whose mode is 0.
    if (!s.touchMode) {
        for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
            if (frame.Get(sensor, SensorField::VideoThdMode) == 0) {
                RedrawVideoWithFixedLine(context, sensor);
            }
        }
    }
    FillEvaluationGraphBackgrounds(context);
}

// Shows the records without touching the frame, the pages or the evaluation.
void ShowCalibrationRecords(AppContext& context) {
    ShowRecords(context);
}

void RefreshModeLabels(AppContext& context) {
    AppState& s = context.state;
    ui::PanelSet& panels = context.panels;
    const ParameterFrame& frame = s.frame;
    const LayoutControls desktop = DesktopControls(panels);
    const LayoutControls touch = TouchControls(panels);

    // The Refresh occasion updates thresholds and labels but leaves the fixed-threshold lines as
    // they are.
    ShowThresholdOf(context, Sensor::Master, LabelOccasion::Refresh);
    ShowThresholdOf(context, Sensor::Slave, LabelOccasion::Refresh);

    ShowModeLabel(panels, ModeLabelSlot::SetpointMode,
                  params::SetpointModeLabel(frame.Get(CommonField::MeasurementMode)));
    // Besides the labels, only the setpoint value is written back into both layouts.
    const std::uint32_t setpointUm = frame.Get(CommonField::SetpointUm);
    ShowUm(desktop.setpoint.setpoint, setpointUm);
    ShowUm(touch.setpoint.setpoint, setpointUm);

    const bool tolerances = params::ToleranceInputsUsable(frame.Get(CommonField::HardwareMode));
    SetToleranceInputsUsable(desktop, tolerances);
    SetToleranceInputsUsable(touch, tolerances);

    ShowModeLabel(panels, ModeLabelSlot::Polarity,
                  params::PolarityLabel(frame.Get(CommonField::Polarity), LabelOccasion::Refresh));

    const std::uint32_t evalValue = frame.Get(CommonField::EvalMode);
    // Uses AsWidth, where ShowFrame uses AsMaster for an out-of-range eval mode.
    const params::TeachInputs teach = params::TeachInputUsability(
        params::InterpretEvalMode(evalValue, params::OutOfRangeEvalMode::AsWidth));
    SetTeachInputsUsable(desktop, teach);
    SetTeachInputsUsable(touch, teach);
    ShowModeLabel(panels, ModeLabelSlot::EvalMode,
                  params::EvalModeLabel(evalValue, LabelOccasion::Refresh));

    // These colours are applied on every refresh.
    ui::SetTextColour(panels.TouchNumPanel().NDISPresult, kResultTextColour);
    ui::SetBackgroundColour(panels.TSDPANEL().statusLine, kTouchStatusBackground);
}

} // namespace korvo::app
