/*
 * Gathers the widgets of the desktop or touch parameter pages into grouped bundles, and writes and
 * reads those widgets for the rest of the program. Common, MasterOf and SlaveOf copy a page's
 * like-named members into CommonControls and SensorControls. DesktopControls and TouchControls
 * therefore differ only in the panels they draw from, in where the setpoint sits and in which
 * teach-pixel field is used. The Show helpers write values without firing handlers. The Read
 * helpers turn the widgets back into the unsigned integers of the frame. Mode labels go to the
 * main window and to both touch display pages.
 */
#include "app/handlers/page_controls.h"

#include "params/unit_conversion.h"
#include "ui_CalibPanel.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_Para0Panel.h"
#include "ui_Para1Panel.h"
#include "ui_Para2Panel.h"
#include "ui_TouchConnectPanel.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchPara0Panel.h"
#include "ui_TouchPara1Panel.h"
#include "ui_TouchPara2Panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

namespace korvo::app {
namespace {

// The slider's usual scale; values up to 255 are accepted for the fixed threshold.
constexpr int kThresholdScale = 255;

// Works for any page type that has these member names. The braces fill CommonControls in
// declaration order, so the two lists must stay in the same order.
template <class Page> CommonControls Common(Page& p) {
    return {p.DropEvalMode,     p.DROPtrigMode,     p.DROPAnaMode,
            p.numAnalogOutZoom, p.DROPHardwareMode, p.numAverage,
            p.DROPpolarity,     p.NUMToleranceUP,   p.NUMToleranceLO};
}

// The teach-pixel field is passed in because its member name differs between layouts: NEDITeachA
// on the desktop page and NUMTeachA on the touch page.
template <class Page> SensorControls MasterOf(Page& p, QSpinBox* teachPix) {
    return {p.numPowerA,       p.ringOperationModeA,
            p.DROPvthdmodeA,   p.numVideoSmoothA,
            teachPix,          p.numTeachMmA,
            p.numEvalBeginA,   p.numEvalEndA,
            p.SLIDEVideoTHD_A, p.CBTNSaveVideoThresholdA};
}

template <class Page> SensorControls SlaveOf(Page& p, QSpinBox* teachPix) {
    return {p.numPowerB,       p.ringOperationModeB,
            p.DROPvthdmodeB,   p.numVideoSmoothB,
            teachPix,          p.numTeachMmB,
            p.numEvalBeginB,   p.numEvalEndB,
            p.SLIDEVideoTHD_B, p.CBTNSaveVideoThresholdB};
}

// Trigger breaks out of the switch to the final return. That return also catches any value outside
// the enum, which then gets the trigger label.
template <class Page> QLabel* LabelOf(Page& p, ModeLabelSlot slot) {
    switch (slot) {
    case ModeLabelSlot::EvalMode:
        return p.labelEvalMode;
    case ModeLabelSlot::SetpointMode:
        return p.labelSetpointMode;
    case ModeLabelSlot::VideoModeMaster:
        return p.labelVideoModeMaster;
    case ModeLabelSlot::VideoModeSlave:
        return p.labelVideoModeSlave;
    case ModeLabelSlot::Polarity:
        return p.labelPolarity;
    case ModeLabelSlot::Trigger:
        break;
    }
    return p.labelTrigger;
}

// Latin-1 maps each byte to one character. The length is passed explicitly because a string_view
// need not end in a null.
QString Text(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// In the desktop layout the setpoint and its mode live on CalibPanel, not on the common page.
LayoutControls DesktopControls(ui::PanelSet& panels) {
    auto& calib = panels.CalibPanel();
    return {Common(panels.Para0Panel()),
            {calib.numSetpoint, calib.BINSWmMode},
            MasterOf(panels.Para1Panel(), panels.Para1Panel().NEDITeachA),
            SlaveOf(panels.Para2Panel(), panels.Para2Panel().NEDITeachB),
            panels.ConnectPanel().DROPBaudRate};
}

// In the touch layout the setpoint sits on TouchPara0Panel, the same page as the common controls.
LayoutControls TouchControls(ui::PanelSet& panels) {
    auto& para0 = panels.TouchPara0Panel();
    return {Common(para0),
            {para0.numSetpoint, para0.BINSWmMode},
            MasterOf(panels.TouchPara1Panel(), panels.TouchPara1Panel().NUMTeachA),
            SlaveOf(panels.TouchPara2Panel(), panels.TouchPara2Panel().NUMTeachB),
            panels.TouchConnectPanel().DROPBaudRate};
}

// Each call builds a fresh bundle of pointers, so callers can use the result right away but should
// not keep it across a layout switch.
LayoutControls ControlsInUse(bool touchMode, ui::PanelSet& panels) {
    return touchMode ? TouchControls(panels) : DesktopControls(panels);
}

// The field function picks the same member from each bundle, for example one returning
// layout.common.upperTolerance. Both layouts' twins are then written without firing their
// handlers.
void ShowInBothLayouts(ui::PanelSet& panels, MmFieldOf field, double mm) {
    ShowMm(field(DesktopControls(panels)), mm);
    ShowMm(field(TouchControls(panels)), mm);
}

RecordControls CalibRecordControls(ui::PanelSet& panels, params::Sensor sensor) {
    auto& c = panels.CalibPanel();
    if (sensor == params::Sensor::Master) {
        return {c.numMasterCalibValueA, c.numMasterCalibValueB, c.numMasterCalibValueC,
                c.numMasterOffsetUm,    c.numMasterRangeUm,     c.numMasterSlope};
    }
    return {c.numSlaveCalibValueA, c.numSlaveCalibValueB, c.numSlaveCalibValueC,
            c.numSlaveOffsetUm,    c.numSlaveRangeUm,     c.numSlaveSlope};
}

// A value at or beyond the entry count leaves the box unchanged. For example, 7 on a five-entry
// box is ignored. The blocker lasts until the function returns.
void ShowIndex(QComboBox* box, std::uint32_t value) {
    if (value >= static_cast<std::uint32_t>(box->count())) {
        return;
    }
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(static_cast<int>(value));
}

// Clamping happens in 64 bits before the cast to int, so a stored 300 on a field with maximum 255
// shows 255 instead of wrapping.
void ShowNumber(QSpinBox* field, std::int64_t value) {
    const QSignalBlocker quiet(field);
    field->setValue(
        static_cast<int>(std::clamp<std::int64_t>(value, field->minimum(), field->maximum())));
}

void ShowMm(QDoubleSpinBox* field, double mm) {
    const QSignalBlocker quiet(field);
    field->setValue(mm);
}

// Converts micrometres to millimetres through params::UmToMm and then writes without signals, like
// ShowMm.
void ShowUm(QDoubleSpinBox* field, std::uint32_t um) {
    ShowMm(field, params::UmToMm(um));
}

// No signal blocker is used, so the valueChanged readout updates. The maximum never drops below
// 255: percent 80 leaves a 0..255 scale, 300 widens it to 300, and anything above 65535 is capped
// there.
void ShowThreshold(QSlider* slider, std::uint32_t percent) {
    const int value = static_cast<int>(std::min<std::uint32_t>(percent, 0xFFFF));
    slider->setMaximum(std::max(kThresholdScale, value));
    slider->setValue(value);
}

// An empty box reports index -1, which is read as 0.
std::uint32_t ReadIndex(const QComboBox* box) {
    return static_cast<std::uint32_t>(std::max(0, box->currentIndex()));
}

std::uint32_t ReadNumber(const QSpinBox* field) {
    return static_cast<std::uint32_t>(field->value());
}

std::uint32_t ReadUm(const QDoubleSpinBox* field) {
    return params::MmToUm(field->value());
}

// The same slot is written on three windows, each with its own text from the label: the main
// window, the graph page and the numeric page.
void ShowModeLabel(ui::PanelSet& panels, ModeLabelSlot slot, const params::ModeLabel& label) {
    LabelOf(panels.PANEL(), slot)->setText(Text(label.panel));
    LabelOf(panels.TouchGraphPanel(), slot)->setText(Text(label.touchGraph));
    LabelOf(panels.TouchNumPanel(), slot)->setText(Text(label.touchNum));
}

// Only the main window's label changes; the two touch labels keep their text.
void ShowMainModeLabel(ui::PanelSet& panels, ModeLabelSlot slot, std::string_view text) {
    LabelOf(panels.PANEL(), slot)->setText(Text(text));
}

// A sensor's pixel and millimetre teach fields share one flag, so they are always enabled or
// disabled together.
void SetTeachInputsUsable(const LayoutControls& layout, params::TeachInputs usable) {
    layout.master.teachPix->setEnabled(usable.masterUsable);
    layout.master.teachMm->setEnabled(usable.masterUsable);
    layout.slave.teachPix->setEnabled(usable.slaveUsable);
    layout.slave.teachMm->setEnabled(usable.slaveUsable);
}

void SetToleranceInputsUsable(const LayoutControls& layout, bool usable) {
    layout.common.upperTolerance->setEnabled(usable);
    layout.common.lowerTolerance->setEnabled(usable);
}

} // namespace korvo::app
