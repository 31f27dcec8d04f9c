#pragma once
// The eighteen panels of the two layouts, created in their fixed order, placed inside their
// parents and checked for the controls the handlers rely on. The forms' classes are only declared
// here: a file that reads a panel's controls includes that panel's ui_<Panel>.h itself, so an edit
// to one form rebuilds only the files that use it.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QWidget;

QT_BEGIN_NAMESPACE
namespace Ui {
class CalibPanel;
class ConnectPanel;
class PANEL;
class Para0Panel;
class Para1Panel;
class Para2Panel;
class RecorderPanel;
class TSDPANEL;
class TouchCalibPanel;
class TouchConnectPanel;
class TouchGraphPanel;
class TouchNumPanel;
class TouchPara0Panel;
class TouchPara1Panel;
class TouchPara2Panel;
class TouchRecorderPanel;
class TouchValuesPanel;
class TouchVideoPanel;
} // namespace Ui
QT_END_NAMESPACE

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

    Ui::PANEL& PANEL();
    Ui::Para0Panel& Para0Panel();
    Ui::Para1Panel& Para1Panel();
    Ui::Para2Panel& Para2Panel();
    Ui::CalibPanel& CalibPanel();
    Ui::RecorderPanel& RecorderPanel();
    Ui::ConnectPanel& ConnectPanel();
    Ui::TSDPANEL& TSDPANEL();
    Ui::TouchNumPanel& TouchNumPanel();
    Ui::TouchValuesPanel& TouchValuesPanel();
    Ui::TouchGraphPanel& TouchGraphPanel();
    Ui::TouchRecorderPanel& TouchRecorderPanel();
    Ui::TouchVideoPanel& TouchVideoPanel();
    Ui::TouchPara0Panel& TouchPara0Panel();
    Ui::TouchPara1Panel& TouchPara1Panel();
    Ui::TouchPara2Panel& TouchPara2Panel();
    Ui::TouchCalibPanel& TouchCalibPanel();
    Ui::TouchConnectPanel& TouchConnectPanel();

    // Object names each panel must hold (exposed for the tests of the forms).
    static QStringList RequiredControls(PanelId id);

  private:
    template <class Form> struct Panel;
    struct Forms;

    template <class Form> bool Create(PanelId id, Panel<Form>& panel, PanelId parent);
    bool CheckControls(PanelId id);
    void Place();

    std::array<QWidget*, kPanelCount> widgets_{};
    QString loadError_;
    std::unique_ptr<Forms> forms_;
};

} // namespace korvo::ui
