#pragma once
// The eighteen panels of the two layouts, created in their fixed order, placed inside their
// parents and checked for the controls the handlers rely on.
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

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QWidget;

namespace korvo::ui {

// In load order; the parents come before their children.
enum class PanelId {
    PANEL,
    Para0Panel,
    Para1Panel,
    Para2Panel,
    CalibPanel,
    RecorderPanel,
    ConnectPanel,
    TSDPANEL,
    TouchNumPanel,
    TouchValuesPanel,
    TouchGraphPanel,
    TouchRecorderPanel,
    TouchVideoPanel,
    TouchPara0Panel,
    TouchPara1Panel,
    TouchPara2Panel,
    TouchCalibPanel,
    TouchConnectPanel,
};
inline constexpr std::size_t kPanelCount = 18;

const char* PanelName(PanelId id);

template <class Form> struct Panel {
    QWidget* widget = nullptr;
    Form ui;
};

class PanelSet {
  public:
    PanelSet();
    ~PanelSet();
    PanelSet(const PanelSet&) = delete;
    PanelSet& operator=(const PanelSet&) = delete;

    // Creates all panels hidden, the touch layout's signs explained (touch_signs.h). False when
    // a panel lacks a control the program relies on; the reason is in LoadError(). Calling it
    // twice is a programming error.
    bool Load();
    const QString& LoadError() const { return loadError_; }

    QWidget* Widget(PanelId id) const { return widgets_[static_cast<std::size_t>(id)]; }

    Ui::PANEL& PANEL() { return panel_.ui; }
    Ui::Para0Panel& Para0Panel() { return para0_.ui; }
    Ui::Para1Panel& Para1Panel() { return para1_.ui; }
    Ui::Para2Panel& Para2Panel() { return para2_.ui; }
    Ui::CalibPanel& CalibPanel() { return calib_.ui; }
    Ui::RecorderPanel& RecorderPanel() { return recorder_.ui; }
    Ui::ConnectPanel& ConnectPanel() { return connect_.ui; }
    Ui::TSDPANEL& TSDPANEL() { return tsd_.ui; }
    Ui::TouchNumPanel& TouchNumPanel() { return touchNum_.ui; }
    Ui::TouchValuesPanel& TouchValuesPanel() { return touchValues_.ui; }
    Ui::TouchGraphPanel& TouchGraphPanel() { return touchGraph_.ui; }
    Ui::TouchRecorderPanel& TouchRecorderPanel() { return touchRecorder_.ui; }
    Ui::TouchVideoPanel& TouchVideoPanel() { return touchVideo_.ui; }
    Ui::TouchPara0Panel& TouchPara0Panel() { return touchPara0_.ui; }
    Ui::TouchPara1Panel& TouchPara1Panel() { return touchPara1_.ui; }
    Ui::TouchPara2Panel& TouchPara2Panel() { return touchPara2_.ui; }
    Ui::TouchCalibPanel& TouchCalibPanel() { return touchCalib_.ui; }
    Ui::TouchConnectPanel& TouchConnectPanel() { return touchConnect_.ui; }

    // Object names each panel must hold (exposed for the tests of the forms).
    static QStringList RequiredControls(PanelId id);

  private:
    template <class Form> bool Create(PanelId id, Panel<Form>& panel, PanelId parent);
    bool CheckControls(PanelId id);
    void Place();

    std::array<QWidget*, kPanelCount> widgets_{};
    QString loadError_;
    Panel<Ui::PANEL> panel_;
    Panel<Ui::Para0Panel> para0_;
    Panel<Ui::Para1Panel> para1_;
    Panel<Ui::Para2Panel> para2_;
    Panel<Ui::CalibPanel> calib_;
    Panel<Ui::RecorderPanel> recorder_;
    Panel<Ui::ConnectPanel> connect_;
    Panel<Ui::TSDPANEL> tsd_;
    Panel<Ui::TouchNumPanel> touchNum_;
    Panel<Ui::TouchValuesPanel> touchValues_;
    Panel<Ui::TouchGraphPanel> touchGraph_;
    Panel<Ui::TouchRecorderPanel> touchRecorder_;
    Panel<Ui::TouchVideoPanel> touchVideo_;
    Panel<Ui::TouchPara0Panel> touchPara0_;
    Panel<Ui::TouchPara1Panel> touchPara1_;
    Panel<Ui::TouchPara2Panel> touchPara2_;
    Panel<Ui::TouchCalibPanel> touchCalib_;
    Panel<Ui::TouchConnectPanel> touchConnect_;
};

} // namespace korvo::ui
