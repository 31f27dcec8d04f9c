/*
 * Builds the eighteen forms of the desktop and touch layouts into one PanelSet. Load creates each
 * panel in PanelId order through Create, which parents it, hides it, records it in widgets_ and
 * checks it with CheckControls. The first failure stops the chain and leaves its reason in
 * loadError_. Only a complete set is moved into place by Place and handed to ExplainTouchSigns.
 * The typed accessors return the uic structs kept in Forms, and the destructor deletes the widgets
 * in reverse creation order.
 */
#include "ui/panel_set.h"

#include "ui/touch_signs.h"
#include "ui_CalibPanel.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_Para0Panel.h"
#include "ui_Para1Panel.h"
#include "ui_Para2Panel.h"
#include "ui_RecorderPanel.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchCalibPanel.h"
#include "ui_TouchConnectPanel.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchPara0Panel.h"
#include "ui_TouchPara1Panel.h"
#include "ui_TouchPara2Panel.h"
#include "ui_TouchRecorderPanel.h"
#include "ui_TouchValuesPanel.h"
#include "ui_TouchVideoPanel.h"

#include <QWidget>

namespace korvo::ui {
namespace {

// One row of kPlacements: the panel, the object name its form must carry, and its offset inside
// the parent, top before left.
struct Placement {
    PanelId id;
    const char* name;
    int top;
    int left;
};

// Positions inside the parent panel; PANEL itself is placed from the settings file.
constexpr std::array<Placement, kPanelCount> kPlacements{{
    {PanelId::PANEL, "PANEL", 0, 0},
    {PanelId::Para0Panel, "Para0Panel", 91, 5},
    {PanelId::Para1Panel, "Para1Panel", 91, 5},
    {PanelId::Para2Panel, "Para2Panel", 91, 5},
    {PanelId::CalibPanel, "CalibPanel", 91, 5},
    {PanelId::RecorderPanel, "RecorderPanel", 91, 5},
    {PanelId::ConnectPanel, "ConnectPanel", 313, 377},
    {PanelId::TSDPANEL, "TSDPANEL", 3, 3},
    {PanelId::TouchNumPanel, "TouchNumPanel", 6, 10},
    {PanelId::TouchValuesPanel, "TouchValuesPanel", 331, 10},
    {PanelId::TouchGraphPanel, "TouchGraphPanel", 6, 10},
    {PanelId::TouchRecorderPanel, "TouchRecorderPanel", 6, 10},
    {PanelId::TouchVideoPanel, "TouchVideoPanel", 6, 10},
    {PanelId::TouchPara0Panel, "TouchPara0Panel", 6, 10},
    {PanelId::TouchPara1Panel, "TouchPara1Panel", 6, 10},
    {PanelId::TouchPara2Panel, "TouchPara2Panel", 6, 10},
    {PanelId::TouchCalibPanel, "TouchCalibPanel", 6, 10},
    {PanelId::TouchConnectPanel, "TouchConnectPanel", 158, 344},
}};

// PanelId values run from 0 to 17 in declaration order, so the enum value indexes both kPlacements
// and widgets_ directly.
std::size_t Index(PanelId id) {
    return static_cast<std::size_t>(id);
}

} // namespace

// Looks up by index, so the name is right only while kPlacements lists the panels in enum order.
const char* PanelName(PanelId id) {
    return kPlacements[Index(id)].name;
}

// The uic structs already guarantee these at build time; the check at load time guards a form
// that was edited without rebuilding the code that relies on it.
QStringList PanelSet::RequiredControls(PanelId id) {
    // Only PANEL, the two connect panels and TSDPANEL have required controls; every other panel
    // gets an empty list and passes CheckControls on its object name alone.
    switch (id) {
    case PanelId::PANEL:
        return {"statusLine",
                "comPortIndicator",
                "BTNRun",
                "BTNStop",
                "BTNVideo",
                "ButtonTeach",
                "ButtonReset",
                "BTNSend",
                "BTNGet",
                "RBTRam",
                "RBTEeprom",
                "RBTFile",
                "TOGGBTN_Para0",
                "TOGGBTN_Para1",
                "TOGGBTN_Para2",
                "TOGGBTN_Calib",
                "TOGGBTN_Recorder",
                "TOGGBTNZoom",
                "RINGgtype",
                "TOGGBTNConnect",
                "TOGGBTNtouchpanel",
                "HelpText1",
                "HelpText2",
                "PICTlogo",
                "DECOlogoArea",
                "GRAPHEvalMaster",
                "GRAPHEvalSlave",
                "GRAPHVideoMaster",
                "GRAPHVideoSlave",
                "STRIPChart",
                "labelEvalMode",
                "labelSetpointMode",
                "labelVideoModeMaster",
                "labelVideoModeSlave",
                "labelPolarity",
                "labelTrigger"};
    // The desktop and touch connect forms must both carry the same twelve object names.
    case PanelId::ConnectPanel:
    case PanelId::TouchConnectPanel:
        return {"NUMrs232comport",      "DROPBaudRate",          "DROPlinkType",
                "serialDevice",         "STRINGipAddress",       "StringPortNumber",
                "CBTNTryToConnect",     "CBTNDisconnect",        "CBTNChangeBaudRate",
                "CBTNAcceptComSetting", "CBTNDiscardComSetting", "statusBox"};
    case PanelId::TSDPANEL:
        return {"BTNRun",        "BTNStop",        "BTNVideo",        "BTNSend",
                "BTNGet",        "ButtonTeach",    "ButtonReset",     "RBTRam",
                "RBTEeprom",     "TTOGG_Num",      "TTOGG_Graph",     "TTOGG_Para0",
                "TTOGG_Para1",   "TTOGG_Para2",    "TTOGG_Calibrate", "TTOGG_Recorder",
                "TTOGG_Connect", "TTOGG_Keyboard", "BTNexittouch",    "statusLine",
                "labelIdle",     "LEDrecording"};
    default:
        return {};
    }
}

// Pairs a panel's top QWidget with the uic struct that setupUi fills with pointers to the controls
// inside that widget.
template <class Form> struct PanelSet::Panel {
    QWidget* widget = nullptr;
    Form ui;
};

// One Panel per form. Its full type is known only in this file, which is why PanelSet holds it
// through forms_.
struct PanelSet::Forms {
    Panel<Ui::PANEL> panel;
    Panel<Ui::Para0Panel> para0;
    Panel<Ui::Para1Panel> para1;
    Panel<Ui::Para2Panel> para2;
    Panel<Ui::CalibPanel> calib;
    Panel<Ui::RecorderPanel> recorder;
    Panel<Ui::ConnectPanel> connect;
    Panel<Ui::TSDPANEL> tsd;
    Panel<Ui::TouchNumPanel> touchNum;
    Panel<Ui::TouchValuesPanel> touchValues;
    Panel<Ui::TouchGraphPanel> touchGraph;
    Panel<Ui::TouchRecorderPanel> touchRecorder;
    Panel<Ui::TouchVideoPanel> touchVideo;
    Panel<Ui::TouchPara0Panel> touchPara0;
    Panel<Ui::TouchPara1Panel> touchPara1;
    Panel<Ui::TouchPara2Panel> touchPara2;
    Panel<Ui::TouchCalibPanel> touchCalib;
    Panel<Ui::TouchConnectPanel> touchConnect;
};

// Only the empty uic structs are made here; no widget exists until Load.
PanelSet::PanelSet() : forms_(std::make_unique<Forms>()) {}

PanelSet::~PanelSet() {
    // Children first, the touch window next to last and the main window last.
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        // A child is deleted before its parent, so the parent no longer holds it when it is
        // deleted in turn. Slots that a failed Load left null are harmless, since deleting a null
        // pointer does nothing.
        delete *it;
        *it = nullptr;
    }
}

template <class Form> bool PanelSet::Create(PanelId id, Panel<Form>& panel, PanelId parent) {
    // PANEL gets no parent and becomes a top-level window. Every other panel needs its parent
    // created already, which PanelId order ensures; a parent that is still null would make the
    // panel top-level as well.
    QWidget* parentWidget = id == PanelId::PANEL ? nullptr : Widget(parent);
    panel.widget = new QWidget(parentWidget);
    panel.ui.setupUi(panel.widget);
    panel.widget->setProperty("korvoPanel", true);
    panel.widget->hide();
    // Stored before the check, so that CheckControls can reach it through Widget and the
    // destructor frees it even when the check fails.
    widgets_[Index(id)] = panel.widget;
    return CheckControls(id);
}

bool PanelSet::CheckControls(PanelId id) {
    QWidget* w = Widget(id);
    // The form's top object name must equal the name in kPlacements; a renamed form fails with
    // "panel X has the wrong name".
    if (w->objectName() != PanelName(id)) {
        loadError_ = QStringLiteral("panel %1 has the wrong name").arg(PanelName(id));
        return false;
    }
    for (const QString& name : RequiredControls(id)) {
        // findChild searches all descendants, so a control nested in layouts or group boxes still
        // counts. Only the first missing name is reported.
        if (w->findChild<QWidget*>(name) == nullptr) {
            loadError_ = QStringLiteral("panel %1 lacks control %2").arg(PanelName(id), name);
            return false;
        }
    }
    return true;
}

bool PanelSet::Load() {
    using enum PanelId;
    Forms& f = *forms_;
    // && short-circuits, so the first Create that fails ends the chain. Later panels are never
    // built, and their slots in widgets_ stay null.
    const bool ok = Create(PANEL, f.panel, PANEL) && Create(Para0Panel, f.para0, PANEL) &&
                    Create(Para1Panel, f.para1, PANEL) && Create(Para2Panel, f.para2, PANEL) &&
                    Create(CalibPanel, f.calib, PANEL) &&
                    Create(RecorderPanel, f.recorder, PANEL) &&
                    Create(ConnectPanel, f.connect, PANEL) && Create(TSDPANEL, f.tsd, PANEL) &&
                    Create(TouchNumPanel, f.touchNum, TSDPANEL) &&
                    Create(TouchValuesPanel, f.touchValues, TSDPANEL) &&
                    Create(TouchGraphPanel, f.touchGraph, TSDPANEL) &&
                    Create(TouchRecorderPanel, f.touchRecorder, TSDPANEL) &&
                    Create(TouchVideoPanel, f.touchVideo, TSDPANEL) &&
                    Create(TouchPara0Panel, f.touchPara0, TSDPANEL) &&
                    Create(TouchPara1Panel, f.touchPara1, TSDPANEL) &&
                    Create(TouchPara2Panel, f.touchPara2, TSDPANEL) &&
                    Create(TouchCalibPanel, f.touchCalib, TSDPANEL) &&
                    Create(TouchConnectPanel, f.touchConnect, TSDPANEL);
    // Runs only on a complete set, since Place dereferences every panel's widget.
    if (ok) {
        Place();
        ExplainTouchSigns(*this);
    }
    return ok;
}

Ui::PANEL& PanelSet::PANEL() {
    return forms_->panel.ui;
}

Ui::Para0Panel& PanelSet::Para0Panel() {
    return forms_->para0.ui;
}

Ui::Para1Panel& PanelSet::Para1Panel() {
    return forms_->para1.ui;
}

Ui::Para2Panel& PanelSet::Para2Panel() {
    return forms_->para2.ui;
}

Ui::CalibPanel& PanelSet::CalibPanel() {
    return forms_->calib.ui;
}

Ui::RecorderPanel& PanelSet::RecorderPanel() {
    return forms_->recorder.ui;
}

Ui::ConnectPanel& PanelSet::ConnectPanel() {
    return forms_->connect.ui;
}

Ui::TSDPANEL& PanelSet::TSDPANEL() {
    return forms_->tsd.ui;
}

Ui::TouchNumPanel& PanelSet::TouchNumPanel() {
    return forms_->touchNum.ui;
}

Ui::TouchValuesPanel& PanelSet::TouchValuesPanel() {
    return forms_->touchValues.ui;
}

Ui::TouchGraphPanel& PanelSet::TouchGraphPanel() {
    return forms_->touchGraph.ui;
}

Ui::TouchRecorderPanel& PanelSet::TouchRecorderPanel() {
    return forms_->touchRecorder.ui;
}

Ui::TouchVideoPanel& PanelSet::TouchVideoPanel() {
    return forms_->touchVideo.ui;
}

Ui::TouchPara0Panel& PanelSet::TouchPara0Panel() {
    return forms_->touchPara0.ui;
}

Ui::TouchPara1Panel& PanelSet::TouchPara1Panel() {
    return forms_->touchPara1.ui;
}

Ui::TouchPara2Panel& PanelSet::TouchPara2Panel() {
    return forms_->touchPara2.ui;
}

Ui::TouchCalibPanel& PanelSet::TouchCalibPanel() {
    return forms_->touchCalib.ui;
}

Ui::TouchConnectPanel& PanelSet::TouchConnectPanel() {
    return forms_->touchConnect.ui;
}

void PanelSet::Place() {
    for (const Placement& p : kPlacements) {
        // PANEL's 0, 0 row is never applied.
        if (p.id != PanelId::PANEL) {
            // move takes x then y, hence left before top; ConnectPanel lands at x 377, y 313
            // inside PANEL.
            Widget(p.id)->move(p.left, p.top);
        }
    }
}

} // namespace korvo::ui
