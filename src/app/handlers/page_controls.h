#pragma once
// The controls of the parameter pages grouped by what they edit. The desktop and the touch
// pages carry the same fields under the same names, so one piece of code reads or writes
// either layout, and a field is never forgotten on one of them.
#include "params/mode_labels.h"
#include "params/page_usability.h"
#include "params/parameter_frame.h"
#include "ui/panel_set.h"

#include <cstdint>
#include <string_view>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSlider;
class QSpinBox;

namespace korvo::app {

// The common page: Para0Panel or TouchPara0Panel.
struct CommonControls {
    QComboBox* evalMode;
    QComboBox* triggerMode;
    QComboBox* analogOutMode;
    QSpinBox* analogOutZoom;
    QComboBox* hardwareMode;
    QSpinBox* average;
    QComboBox* polarity;
    QDoubleSpinBox* upperTolerance;
    QDoubleSpinBox* lowerTolerance;
};

// The setpoint and its mode: on CalibPanel in the desktop layout, on TouchPara0Panel in touch.
struct SetpointControls {
    QDoubleSpinBox* setpoint;
    QComboBox* mode;
};

// One sensor's page: Para1Panel/Para2Panel or their touch twins.
struct SensorControls {
    QSpinBox* power;
    QComboBox* operationMode;
    QComboBox* videoThdMode;
    QSpinBox* videoSmooth;
    QSpinBox* teachPix;
    QDoubleSpinBox* teachMm;
    QSpinBox* evalBegin;
    QSpinBox* evalEnd;
    QSlider* threshold;
    QPushButton* saveThreshold;
};

struct LayoutControls {
    CommonControls common;
    SetpointControls setpoint;
    SensorControls master;
    SensorControls slave;
    QComboBox* baudIndex; // the connection page's baud ring
    const SensorControls& Of(params::Sensor s) const {
        return s == params::Sensor::Master ? master : slave;
    }
};

LayoutControls DesktopControls(ui::PanelSet& panels);
LayoutControls TouchControls(ui::PanelSet& panels);
LayoutControls ControlsInUse(bool touchMode, ui::PanelSet& panels);

// A millimetre value that has a field in each layout (tolerances, setpoint) shown in both, as
// the twin rule keeps them equal; neither field's handler runs.
using MmFieldOf = QDoubleSpinBox* (*)(const LayoutControls&);
void ShowInBothLayouts(ui::PanelSet& panels, MmFieldOf field, double mm);

// One sensor's calibration record fields on CalibPanel.
struct RecordControls {
    QSpinBox* calibValueA;
    QSpinBox* calibValueB;
    QSpinBox* calibValueC;
    QSpinBox* offsetUm;
    QSpinBox* rangeUm;
    QDoubleSpinBox* slope;
};

RecordControls CalibRecordControls(ui::PanelSet& panels, params::Sensor sensor);

// Writing a control from code must not run its handler (a handler may start an exchange or
// mirror a value); these block the control's signals while they write. A combo box value it
// has no entry for leaves the box as it is.
void ShowIndex(QComboBox* box, std::uint32_t value);
void ShowNumber(QSpinBox* field, std::int64_t value);
void ShowMm(QDoubleSpinBox* field, double mm);
void ShowUm(QDoubleSpinBox* field, std::uint32_t um);
// The slider keeps its readout connected, and widens its scale for a larger stored value so
// the value travels back unchanged.
void ShowThreshold(QSlider* slider, std::uint32_t percent);

std::uint32_t ReadIndex(const QComboBox* box);
std::uint32_t ReadNumber(const QSpinBox* field);
std::uint32_t ReadUm(const QDoubleSpinBox* field);

// The places of each mode label: the main window and its long form on the two touch pages.
enum class ModeLabelSlot {
    EvalMode,
    SetpointMode,
    VideoModeMaster,
    VideoModeSlave,
    Polarity,
    Trigger
};
void ShowModeLabel(ui::PanelSet& panels, ModeLabelSlot slot, const params::ModeLabel& label);
void ShowMainModeLabel(ui::PanelSet& panels, ModeLabelSlot slot, std::string_view text);

void SetTeachInputsUsable(const LayoutControls& layout, params::TeachInputs usable);
void SetToleranceInputsUsable(const LayoutControls& layout, bool usable);

} // namespace korvo::app
