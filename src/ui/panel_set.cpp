#include "ui/panel_set.h"

#include "ui/touch_signs.h"

#include <QWidget>

namespace korvo::ui {
namespace {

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

std::size_t Index(PanelId id) {
    return static_cast<std::size_t>(id);
}

} // namespace

const char* PanelName(PanelId id) {
    return kPlacements[Index(id)].name;
}

// The uic structs already guarantee these at build time; the check at load time guards a form
// that was edited without rebuilding the code that relies on it.
QStringList PanelSet::RequiredControls(PanelId id) {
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

PanelSet::PanelSet() = default;

PanelSet::~PanelSet() {
    // Children first, the touch window next to last and the main window last.
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        delete *it;
        *it = nullptr;
    }
}

template <class Form> bool PanelSet::Create(PanelId id, Panel<Form>& panel, PanelId parent) {
    QWidget* parentWidget = id == PanelId::PANEL ? nullptr : Widget(parent);
    panel.widget = new QWidget(parentWidget);
    panel.ui.setupUi(panel.widget);
    panel.widget->setProperty("korvoPanel", true);
    panel.widget->hide();
    widgets_[Index(id)] = panel.widget;
    return CheckControls(id);
}

bool PanelSet::CheckControls(PanelId id) {
    QWidget* w = Widget(id);
    if (w->objectName() != PanelName(id)) {
        loadError_ = QStringLiteral("panel %1 has the wrong name").arg(PanelName(id));
        return false;
    }
    for (const QString& name : RequiredControls(id)) {
        if (w->findChild<QWidget*>(name) == nullptr) {
            loadError_ = QStringLiteral("panel %1 lacks control %2").arg(PanelName(id), name);
            return false;
        }
    }
    return true;
}

bool PanelSet::Load() {
    using enum PanelId;
    const bool ok = Create(PANEL, panel_, PANEL) && Create(Para0Panel, para0_, PANEL) &&
                    Create(Para1Panel, para1_, PANEL) && Create(Para2Panel, para2_, PANEL) &&
                    Create(CalibPanel, calib_, PANEL) && Create(RecorderPanel, recorder_, PANEL) &&
                    Create(ConnectPanel, connect_, PANEL) && Create(TSDPANEL, tsd_, PANEL) &&
                    Create(TouchNumPanel, touchNum_, TSDPANEL) &&
                    Create(TouchValuesPanel, touchValues_, TSDPANEL) &&
                    Create(TouchGraphPanel, touchGraph_, TSDPANEL) &&
                    Create(TouchRecorderPanel, touchRecorder_, TSDPANEL) &&
                    Create(TouchVideoPanel, touchVideo_, TSDPANEL) &&
                    Create(TouchPara0Panel, touchPara0_, TSDPANEL) &&
                    Create(TouchPara1Panel, touchPara1_, TSDPANEL) &&
                    Create(TouchPara2Panel, touchPara2_, TSDPANEL) &&
                    Create(TouchCalibPanel, touchCalib_, TSDPANEL) &&
                    Create(TouchConnectPanel, touchConnect_, TSDPANEL);
    if (ok) {
        Place();
        ExplainTouchSigns(*this);
    }
    return ok;
}

void PanelSet::Place() {
    for (const Placement& p : kPlacements) {
        if (p.id != PanelId::PANEL) {
            Widget(p.id)->move(p.left, p.top);
        }
    }
}

} // namespace korvo::ui
