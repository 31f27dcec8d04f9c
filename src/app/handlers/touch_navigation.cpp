/*
 * Handles entering and leaving the touch window and switching its pages. Each page toggle's events
 * go through PageToggle. The left-click press, in PressPage, settles the transfer and the transfer
 * controls. The commit, in CommitPage, checks the toggle and hides and shows panels as the
 * PageSwitches table lists them. Panels lie over one another, so each shown panel is also raised.
 * BindTouchNavigation binds every control to its handler with the shared AppContext held by
 * reference, so the context must outlive the bindings.
 */
#include "app/handlers/touch_navigation.h"

#include "app/app_context.h"
#include "app/control_sets.h"
#include "app/handlers/main_buttons.h"
#include "app/handlers/statistics_view.h"
#include "app/handlers/touch_colours.h"
#include "app/handlers/touch_keyboard.h"
#include "app/handlers/touch_lamps.h"
#include "app/handlers/touch_window_size.h"
#include "ui/control_style.h"
#include "ui/event_adapter.h"
#include "ui/statistics_page.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchConnectPanel.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchValuesPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <array>
#include <initializer_list>
#include <vector>

namespace korvo::app {
namespace {

using ui::PanelId;

// The page toggles of the touch window, in the order of the table below.
enum class TouchPage { Para0, Para1, Para2, Num, Graph, Calibrate, Recorder, Statistics };

// What each toggle shows (in this order) and hides.
struct PageSwitch {
    // Member pointer into the generated TSDPANEL form, resolved against the live form at each use.
    QPushButton* Ui::TSDPANEL::*toggle;
    // Shown in this order and each one raised, so the last entry ends on top; for Graph the values
    // strip is raised over the graph panel.
    std::vector<PanelId> shows;
    // Hidden before any show, so a panel listed in both lists ends visible; kAllTouchPages
    // contains every panel that its rows show.
    std::vector<PanelId> hides;
};

// Every touch page panel; a row that uses this as its hide list clears the whole window before
// showing its own panel.
const std::vector<PanelId> kAllTouchPages = {PanelId::TouchNumPanel,   PanelId::TouchValuesPanel,
                                             PanelId::TouchGraphPanel, PanelId::TouchRecorderPanel,
                                             PanelId::TouchVideoPanel, PanelId::TouchPara0Panel,
                                             PanelId::TouchPara1Panel, PanelId::TouchPara2Panel,
                                             PanelId::TouchCalibPanel, PanelId::TouchConnectPanel};

// Indexed by the TouchPage value, so the rows must stay in the enum's order; the table is built
// once, on the first call.
const std::array<PageSwitch, 8>& PageSwitches() {
    static const std::array<PageSwitch, 8> table{{
        {&Ui::TSDPANEL::TTOGG_Para0, {PanelId::TouchPara0Panel}, kAllTouchPages},
        {&Ui::TSDPANEL::TTOGG_Para1, {PanelId::TouchPara1Panel}, kAllTouchPages},
        {&Ui::TSDPANEL::TTOGG_Para2,
         {PanelId::TouchPara2Panel},
         {PanelId::TouchPara0Panel, PanelId::TouchPara1Panel, PanelId::TouchNumPanel,
          PanelId::TouchValuesPanel, PanelId::TouchGraphPanel, PanelId::TouchCalibPanel,
          PanelId::TouchRecorderPanel, PanelId::TouchConnectPanel}},
        {&Ui::TSDPANEL::TTOGG_Num, {PanelId::TouchNumPanel}, kAllTouchPages},
        {&Ui::TSDPANEL::TTOGG_Graph,
         {PanelId::TouchGraphPanel, PanelId::TouchValuesPanel},
         {PanelId::TouchPara0Panel, PanelId::TouchPara1Panel, PanelId::TouchPara2Panel,
          PanelId::TouchNumPanel, PanelId::TouchVideoPanel, PanelId::TouchCalibPanel,
          PanelId::TouchRecorderPanel, PanelId::TouchConnectPanel}},
        {&Ui::TSDPANEL::TTOGG_Calibrate,
         {PanelId::TouchCalibPanel, PanelId::TouchValuesPanel},
         {PanelId::TouchPara0Panel, PanelId::TouchPara1Panel, PanelId::TouchPara2Panel,
          PanelId::TouchNumPanel, PanelId::TouchVideoPanel, PanelId::TouchRecorderPanel,
          PanelId::TouchConnectPanel}},
        {&Ui::TSDPANEL::TTOGG_Recorder,
         {PanelId::TouchRecorderPanel},
         {PanelId::TouchValuesPanel, PanelId::TouchNumPanel, PanelId::TouchGraphPanel,
          PanelId::TouchPara0Panel, PanelId::TouchPara1Panel, PanelId::TouchPara2Panel,
          PanelId::TouchConnectPanel, PanelId::TouchCalibPanel}},
        // Shows the statistics page, which is not one of the panels.
        {&Ui::TSDPANEL::TTOGG_Statistics, {}, kAllTouchPages},
    }};
    return table;
}

// The nine toggles of the page group, Connect and Statistics included; the Keyboard toggle is not
// one of them, so OthersOff leaves it as it is.
std::array<QPushButton * Ui::TSDPANEL::*, 9> GroupToggles() {
    return {&Ui::TSDPANEL::TTOGG_Para0,     &Ui::TSDPANEL::TTOGG_Para1,
            &Ui::TSDPANEL::TTOGG_Para2,     &Ui::TSDPANEL::TTOGG_Num,
            &Ui::TSDPANEL::TTOGG_Graph,     &Ui::TSDPANEL::TTOGG_Calibrate,
            &Ui::TSDPANEL::TTOGG_Recorder,  &Ui::TSDPANEL::TTOGG_Connect,
            &Ui::TSDPANEL::TTOGG_Statistics};
}

// Stops the access-layer transfer, then runs the commit half of the Stop button handler as if Stop
// had been pressed.
void StopTransfer(AppContext& context) {
    context.access.StopTransfer();
    CC_BTNStop(context, ui::kEventCommit);
}

// The idle look of the touch window: Run in the idle colour and the idle label shown.
void ShowIdle(AppContext& context) {
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    ui::SetBackgroundColour(t.BTNRun, kTouchIdleButtonColour);
    t.labelIdle->show();
}

// Unchecks every group toggle except the pressed one and leaves that one's check state to the
// commit; a member pointer outside the group unchecks all nine.
void OthersOff(AppContext& context, QPushButton* Ui::TSDPANEL::*pressed) {
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    for (auto toggle : GroupToggles()) {
        if (toggle != pressed) {
            (t.*toggle)->setChecked(false);
        }
    }
}

// Press half of a page switch: toggles, transfer and transfer controls only; the panels change on
// the commit.
void PressPage(AppContext& context, TouchPage page) {
    const PageSwitch& s = PageSwitches()[static_cast<std::size_t>(page)];
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    AppState& state = context.state;
    OthersOff(context, s.toggle);
    // A running video transfer ends on any page change; a measurement transfer keeps running
    // unless the recorder page is chosen.
    if (context.access.TransferRunning() && state.videoRequested) {
        StopTransfer(context);
    }
    if (page == TouchPage::Recorder) {
        // The recorder page is used without a transfer.
        SetControlsEnabled(context.panels, ControlSet::TouchPageTransfer, false);
        ui::SetBackgroundColour(t.BTNRun, kTouchIdleButtonColour);
        context.access.StopTransfer();
        // Returning here skips the idle label and the result colours below; Run has already been
        // set idle.
        return;
    }
    // Every page except the recorder frees the transfer controls that the recorder page dims.
    SetControlsEnabled(context.panels, ControlSet::TouchPageTransfer, true);
    // This is checked again after the possible stop above. With a video transfer just stopped, it
    // falls to the else branch and the idle look.
    if (context.access.TransferRunning() && !state.videoRequested) {
        // The measurement transfer goes on behind the chosen page: no second start beside it.
        SetControlsEnabled(context.panels, ControlSet::TouchMeasurementStart, false);
        ui::SetBackgroundColour(t.BTNRun, kTouchActiveButtonColour);
    } else {
        ShowIdle(context);
    }
    // On Num, the result text goes back to its idle colour and the lamps go off. Graph and
    // Calibrate share the values strip, which is reset the same way.
    if (page == TouchPage::Num) {
        ui::SetTextColour(context.panels.TouchNumPanel().NDISPresult, kTouchResultIdleText);
        SwitchToleranceLampsOff(context.panels, TouchLampPage::Num);
    } else if (page == TouchPage::Graph || page == TouchPage::Calibrate) {
        ui::SetTextColour(context.panels.TouchValuesPanel().NDISPresult, kTouchValuesIdleText);
        ui::SetTextColour(context.panels.TouchValuesPanel().NDISPword3, kTouchValuesIdleText);
    }
}

// Commit half: checks the page's toggle, then applies the table's hide list before its show list.
void CommitPage(AppContext& context, TouchPage page) {
    const PageSwitch& s = PageSwitches()[static_cast<std::size_t>(page)];
    (context.panels.TSDPANEL().*s.toggle)->setChecked(true);
    for (PanelId id : s.hides) {
        context.panels.Widget(id)->hide();
    }
    for (PanelId id : s.shows) {
        context.panels.Widget(id)->show();
        context.panels.Widget(id)->raise();
    }
    // The statistics page is a separate widget rather than a PanelId, so it is shown or hidden
    // apart from the table.
    if (page == TouchPage::Statistics) {
        ShowTouchStatisticsPage(context);
    } else {
        context.statistics.touch->hide();
    }
    // Reports on the touch status line whether the recorder state flag is set when the recorder
    // page opens.
    if (page == TouchPage::Recorder) {
        context.status.ShowTouch(context.state.recorder.active ? "Recorder active!"
                                                               : "Recorder not active!");
    }
}

// Events other than left click and commit do nothing.
void PageToggle(AppContext& context, int event, TouchPage page) {
    if (event == ui::kEventLeftClick) {
        PressPage(context, page);
    } else if (event == ui::kEventCommit) {
        CommitPage(context, page);
    }
}

} // namespace

// Copies the port spin box value and the baud index into state.discardTo before showing the page.
// Both are cast to 16 bits, so they must fit in that range.
void OpenTouchConnectPage(AppContext& context) {
    Ui::TouchConnectPanel& c = context.panels.TouchConnectPanel();
    context.state.discardTo.comPort = static_cast<std::uint16_t>(c.NUMrs232comport->value());
    context.state.discardTo.baudIndex = static_cast<std::uint16_t>(c.DROPBaudRate->currentIndex());
    c.CBTNAcceptComSetting->setEnabled(false);
    c.CBTNDiscardComSetting->setEnabled(true);
    QWidget* page = context.panels.Widget(PanelId::TouchConnectPanel);
    page->show();
    page->raise();
}

// Acts only on the main panel toggle's value-changed event and reads its checked state to enter or
// leave touch mode; any transfer is stopped first on both paths.
void CC_TOGGBTNtouchpanel(AppContext& context, int event) {
    if (event != ui::kEventValueChanged) {
        return;
    }
    AppState& s = context.state;
    QWidget* touch = context.panels.Widget(PanelId::TSDPANEL);
    context.access.StopTransfer();
    if (context.panels.PANEL().TOGGBTNtouchpanel->isChecked()) {
        s.touchMode = true;
        touch->show();
        touch->raise();
        // The numeric page in front and alone, as the Num toggle shows it: the way out leaves
        // the calibration toggle on and the values strip shown, and pages lie over one another.
        OthersOff(context, &Ui::TSDPANEL::TTOGG_Num);
        CommitPage(context, TouchPage::Num);
        ShowIdle(context);
        // The Stop commit runs on both paths: after the pages are set on entry, and before the
        // window hides on exit.
        CC_BTNStop(context, ui::kEventCommit);
    } else {
        s.touchMode = false;
        CC_BTNStop(context, ui::kEventCommit);
        ShowIdle(context);
        touch->hide();
    }
    // The window is refitted after every switch, once the touch window's visibility is settled.
    FitTouchWindow(context);
}

// As with a page toggle, the press stops a running transfer and the commit does the rest; the
// commit calls StopTransfer again whether or not a press came first.
void CC_BTNexittouch(AppContext& context, int event) {
    AppState& s = context.state;
    if (event == ui::kEventLeftClick && context.access.TransferRunning()) {
        StopTransfer(context);
    }
    if (event != ui::kEventCommit) {
        return;
    }
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    s.touchMode = false;
    context.access.StopTransfer();
    context.panels.PANEL().TOGGBTNtouchpanel->setChecked(false);
    t.TTOGG_Keyboard->setChecked(false);
    // Only Num stays checked, so the next entry starts on the numeric page; Calibrate is not in
    // this list, and the entry handler's OthersOff clears it.
    for (QPushButton* toggle : {t.TTOGG_Para0, t.TTOGG_Para1, t.TTOGG_Para2, t.TTOGG_Graph,
                                t.TTOGG_Recorder, t.TTOGG_Connect, t.TTOGG_Statistics}) {
        toggle->setChecked(false);
    }
    t.TTOGG_Num->setChecked(true);
    ShowIdle(context);
    context.statistics.touch->hide();
    // TSDPANEL itself is hidden last, after its pages.
    for (PanelId id : {PanelId::TouchPara0Panel, PanelId::TouchPara1Panel, PanelId::TouchPara2Panel,
                       PanelId::TouchGraphPanel, PanelId::TouchVideoPanel,
                       PanelId::TouchRecorderPanel, PanelId::TouchNumPanel, PanelId::TSDPANEL}) {
        context.panels.Widget(id)->hide();
    }
    FitTouchWindow(context);
}

// Each page handler only names its TouchPage; the behaviour lives in PageToggle and the table.
void CC_TTOGG_Para0(AppContext& context, int event) {
    PageToggle(context, event, TouchPage::Para0);
}
void CC_TTOGG_Para1(AppContext& context, int event) {
    PageToggle(context, event, TouchPage::Para1);
}
void CC_TTOGG_Para2(AppContext& context, int event) {
    PageToggle(context, event, TouchPage::Para2);
}
void CC_TTOGG_Num(AppContext& context, int event) {
    PageToggle(context, event, TouchPage::Num);
}
void CC_TTOGG_Graph(AppContext& context, int event) {
    PageToggle(context, event, TouchPage::Graph);
}
void CC_TTOGG_Calibrate(AppContext& context, int event) {
    PageToggle(context, event, TouchPage::Calibrate);
}
void CC_TTOGG_Recorder(AppContext& context, int event) {
    PageToggle(context, event, TouchPage::Recorder);
}
void CC_TTOGG_Statistics(AppContext& context, int event) {
    PageToggle(context, event, TouchPage::Statistics);
}

// Connect has no row in the page table. The press stops any transfer and sets Run idle. The commit
// checks the toggle and opens the connection page only if the toggle was already checked when the
// commit arrived.
void CC_TTOGG_Connect(AppContext& context, int event) {
    QPushButton* toggle = context.panels.TSDPANEL().TTOGG_Connect;
    if (event == ui::kEventLeftClick) {
        if (context.access.TransferRunning()) {
            StopTransfer(context);
        }
        // StopTransfer is called even when no transfer was found running.
        context.access.StopTransfer();
        ui::SetBackgroundColour(context.panels.TSDPANEL().BTNRun, kTouchIdleButtonColour);
    } else if (event == ui::kEventCommit) {
        const bool wasOff = toggle->isChecked();
        toggle->setChecked(true);
        if (wasOff) {
            OpenTouchConnectPage(context);
        }
    }
}

// Each lambda captures the context by reference; the keyboard bindings are added after the
// navigation ones.
void BindTouchNavigation(AppContext& context) {
    using Handler = void (*)(AppContext&, int);
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    const std::pair<QWidget*, Handler> bindings[] = {
        {context.panels.PANEL().TOGGBTNtouchpanel, &CC_TOGGBTNtouchpanel},
        {t.BTNexittouch, &CC_BTNexittouch},
        {t.TTOGG_Para0, &CC_TTOGG_Para0},
        {t.TTOGG_Para1, &CC_TTOGG_Para1},
        {t.TTOGG_Para2, &CC_TTOGG_Para2},
        {t.TTOGG_Num, &CC_TTOGG_Num},
        {t.TTOGG_Graph, &CC_TTOGG_Graph},
        {t.TTOGG_Calibrate, &CC_TTOGG_Calibrate},
        {t.TTOGG_Recorder, &CC_TTOGG_Recorder},
        {t.TTOGG_Statistics, &CC_TTOGG_Statistics},
        {t.TTOGG_Connect, &CC_TTOGG_Connect},
    };
    for (const auto& [control, handler] : bindings) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    }
    BindTouchKeyboard(context);
}

} // namespace korvo::app
