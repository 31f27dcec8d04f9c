#include "app/handlers/main_buttons.h"

#include "app/app_context.h"
#include "app/handlers/help_box.h"
#include "app/handlers/parameter_file_dialogs.h"
#include "app/handlers/parameter_pages.h"
#include "app/handlers/sensor_operations.h"
#include "app/handlers/touch_colours.h"
#include "app/handlers/transfer_loops.h"
#include "ui/control_style.h"
#include "ui/event_adapter.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <initializer_list>

namespace korvo::app {
namespace {

using params::ParameterSource;

constexpr int kGetSettleMs = 50;

// The touch layout's own transfers are not part of this version; its buttons say so instead of
// pretending to run.
constexpr std::string_view kTouchRunUnavailableText =
    "START: continuous transfer not available yet!";
constexpr std::string_view kTouchVideoUnavailableText = "VIDEO: video transfer not available yet!";

// An exchange may start now: no transfer loop owns the link and no other link work is going on.
bool LinkFree(const AppState& s) {
    return s.transferState == kTransferStopped && !s.LinkInUse();
}

// A request that cannot be served now stays pending; it is carried out once the link is free.
void KeepRequest(AppContext& context, bool& flag) {
    flag = true;
    context.state.requestsKept = true;
}

// Timers and socket notifications go on meanwhile; clicks wait until the handler is done.
void SettleWithoutUserInput(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void HideTouchPagesForRun(AppContext& context) {
    ui::PanelSet& p = context.panels;
    for (ui::PanelId id :
         {ui::PanelId::TouchPara0Panel, ui::PanelId::TouchPara1Panel, ui::PanelId::TouchPara2Panel,
          ui::PanelId::TouchConnectPanel, ui::PanelId::TouchVideoPanel}) {
        p.Widget(id)->hide();
    }
    Ui::TSDPANEL& t = p.TSDPANEL();
    for (QPushButton* toggle : {t.TTOGG_Para0, t.TTOGG_Para1, t.TTOGG_Para2, t.TTOGG_Connect}) {
        toggle->setChecked(false);
    }
}

void EnableDesktopTransferControls(AppContext& context) {
    Ui::PANEL& m = context.panels.PANEL();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m.BTNVideo, m.BTNRun, m.ButtonTeach, m.ButtonReset,
                                         m.BTNSend, m.BTNGet, m.RBTRam, m.RBTEeprom, m.RBTFile}) {
        w->setEnabled(true);
    }
    context.panels.RecorderPanel().CBTNStartRecord->setEnabled(true);
}

void StopTouchBranch(AppContext& context) {
    ui::PanelSet& p = context.panels;
    Ui::TSDPANEL& t = p.TSDPANEL();
    for (QWidget* w :
         std::initializer_list<QWidget*>{t.BTNVideo, t.BTNRun, t.ButtonTeach, t.ButtonReset,
                                         t.BTNSend, t.BTNGet, t.RBTRam, t.RBTEeprom}) {
        w->setEnabled(true);
    }
    ui::SetBackgroundColour(t.BTNRun, kTouchIdleButtonColour);
    ui::SetBackgroundColour(t.BTNVideo, kTouchIdleButtonColour);
    t.labelIdle->show();
    ui::SetTextColour(p.TouchNumPanel().NDISPresult, kTouchResultIdleText);
    ui::SetTextColour(p.TouchValuesPanel().NDISPresult, kTouchValuesIdleText);
    ui::SetTextColour(p.TouchValuesPanel().NDISPword3, kTouchValuesIdleText);
    for (QLabel* lamp : {p.TouchNumPanel().LEDtolHigh, p.TouchNumPanel().LEDtolOk,
                         p.TouchNumPanel().LEDtolLow, p.TouchGraphPanel().LEDtolHigh,
                         p.TouchGraphPanel().LEDtolOk, p.TouchGraphPanel().LEDtolLow}) {
        ui::SetLamp(lamp, false, 0);
    }
    context.status.ShowTouch("RS232 data-transfer stopped!");
}

// RAM on in both layouts, the other sources off.
void SelectRam(AppContext& context) {
    Ui::PANEL& m = context.panels.PANEL();
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    context.state.parameterSource = ParameterSource::Ram;
    m.RBTRam->setChecked(true);
    t.RBTRam->setChecked(true);
    m.RBTEeprom->setChecked(false);
    m.RBTFile->setChecked(false);
    t.RBTEeprom->setChecked(false);
}

void SelectEeprom(AppContext& context) {
    Ui::PANEL& m = context.panels.PANEL();
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    context.state.parameterSource = ParameterSource::Eeprom;
    m.RBTEeprom->setChecked(true);
    t.RBTEeprom->setChecked(true);
    m.RBTRam->setChecked(false);
    m.RBTFile->setChecked(false);
    t.RBTRam->setChecked(false);
}

void Help(AppContext& context, int event, HelpTopic topic, QWidget* control) {
    if (event == ui::kEventRightClick) {
        ToggleHelp(context, topic, control);
    }
}

// Teach and reset share their shape: the press records the request and says so, the commit
// carries it out when the link is free.
void CommandButton(AppContext& context, int event, bool& requested, std::string_view pressText,
                   void (*operation)(AppContext&)) {
    if (event == ui::kEventLeftClick) {
        requested = true;
        context.status.ShowMain(pressText);
        context.status.ShowTouch(pressText);
    } else if (event == ui::kEventCommit) {
        if (LinkFree(context.state)) {
            requested = false;
            operation(context);
        } else {
            KeepRequest(context, requested);
        }
    }
}

} // namespace

void CC_BTNRun(AppContext& context, int event) {
    if (event == ui::kEventLeftClick) {
        HideTouchPagesForRun(context);
    } else if (event == ui::kEventCommit) {
        if (context.state.touchMode) {
            context.status.ShowTouch(kTouchRunUnavailableText);
        } else {
            RunMeasurementTransfer(context);
        }
    }
    Help(context, event, HelpTopic::Run, context.panels.PANEL().BTNRun);
}

void CC_BTNStop(AppContext& context, int event) {
    AppState& s = context.state;
    if (event == ui::kEventLeftClick || event == ui::kEventKeyPress) {
        s.transferState = kTransferStopped;
        s.videoRequested = false;
        DropQueuedTransferStart();
    } else if (event == ui::kEventCommit) {
        s.transferState = kTransferStopped;
        s.videoRequested = false;
        DropQueuedTransferStart();
        if (s.touchMode) {
            StopTouchBranch(context);
        } else {
            EnableDesktopTransferControls(context);
            context.status.ShowMain("RS232 data-transfer stopped!");
        }
    }
    Help(context, event, HelpTopic::Stop, context.panels.PANEL().BTNStop);
}

void CC_BTNVideo(AppContext& context, int event) {
    if (event == ui::kEventLeftClick) {
        context.state.videoRequested = true;
    } else if (event == ui::kEventCommit) {
        context.panels.RecorderPanel().CBTNStartRecord->setEnabled(false);
        SelectRam(context);
        if (context.state.touchMode) {
            // No video transfer starts, so none is requested any longer.
            context.state.videoRequested = false;
            context.status.ShowTouch(kTouchVideoUnavailableText);
        } else {
            RunVideoTransfer(context);
        }
    }
    Help(context, event, HelpTopic::Video, context.panels.PANEL().BTNVideo);
}

void CC_ButtonTeach(AppContext& context, int event) {
    CommandButton(context, event, context.state.teachRequested, "TEACH-IN activated ...",
                  &TeachSetpoint);
    Help(context, event, HelpTopic::Teach, context.panels.PANEL().ButtonTeach);
}

void CC_ButtonReset(AppContext& context, int event) {
    CommandButton(context, event, context.state.resetRequested,
                  "RESET of analog/digital outputs activated ...", &ResetOutputs);
    Help(context, event, HelpTopic::Reset, context.panels.PANEL().ButtonReset);
}

void CC_BTNSend(AppContext& context, int event) {
    AppState& s = context.state;
    if (event == ui::kEventCommit) {
        context.status.ShowLayout(s.touchMode, "Transmit...");
        ReadPages(context);
        if (s.parameterSource == ParameterSource::File) {
            SaveParameterFileWithDialog(context);
        } else if (LinkFree(s)) {
            s.sendRequested = false;
            SendFrame(context, s.parameterSource);
        } else {
            KeepRequest(context, s.sendRequested);
        }
    }
    Help(context, event, HelpTopic::Send, context.panels.PANEL().BTNSend);
}

void CC_BTNGet(AppContext& context, int event) {
    AppState& s = context.state;
    if (event == ui::kEventLeftClick) {
        s.transferState = kTransferStopped;
        context.status.ShowMain("Waiting for parameter-frame ...");
        if (s.parameterSource != ParameterSource::File) {
            SettleWithoutUserInput(kGetSettleMs);
        }
    } else if (event == ui::kEventCommit) {
        if (s.parameterSource == ParameterSource::File && !LoadParameterFileWithDialog(context)) {
            return;
        }
        if (LinkFree(s)) {
            s.getRequested = false;
            GetFrame(context, s.parameterSource);
        } else {
            KeepRequest(context, s.getRequested);
        }
    }
    Help(context, event, HelpTopic::Get, context.panels.PANEL().BTNGet);
}

void CC_RBTRam(AppContext& context, int event) {
    if (event != ui::kEventValueChanged) {
        return;
    }
    // Clearing RAM selects RAM again: some source is always chosen.
    SelectRam(context);
}

void CC_RBTEeprom(AppContext& context, int event) {
    if (event != ui::kEventValueChanged) {
        return;
    }
    ui::PanelSet& p = context.panels;
    const bool on = context.state.touchMode ? p.TSDPANEL().RBTEeprom->isChecked()
                                            : p.PANEL().RBTEeprom->isChecked();
    if (on) {
        SelectEeprom(context);
    } else {
        SelectRam(context);
    }
}

void CC_RBTFile(AppContext& context, int event) {
    if (event != ui::kEventValueChanged) {
        return;
    }
    Ui::PANEL& m = context.panels.PANEL();
    if (m.RBTFile->isChecked()) {
        context.state.parameterSource = ParameterSource::File;
        m.RBTEeprom->setChecked(false);
        m.RBTRam->setChecked(false);
    } else {
        context.state.parameterSource = ParameterSource::Ram;
        m.RBTRam->setChecked(true);
    }
}

void ServicePendingRequests(AppContext& context) {
    AppState& s = context.state;
    if (!s.requestsKept || !LinkFree(s)) {
        return;
    }
    s.requestsKept = false;
    ServiceRequestFlags(context);
}

void ServiceRequestFlags(AppContext& context) {
    AppState& s = context.state;
    // Each flag is cleared before its exchange, so a press during that exchange is kept for
    // the next turn instead of being wiped by this one.
    if (s.sendRequested) {
        s.sendRequested = false;
        SendFrame(context, s.parameterSource);
    }
    if (s.getRequested) {
        s.getRequested = false;
        GetFrame(context, s.parameterSource);
    }
    if (s.teachRequested) {
        s.teachRequested = false;
        TeachSetpoint(context);
    }
    if (s.resetRequested) {
        s.resetRequested = false;
        ResetOutputs(context);
    }
}

void BindMainButtons(AppContext& context) {
    using Handler = void (*)(AppContext&, int);
    auto bind = [&context](QWidget* control, Handler handler) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    };
    Ui::PANEL& m = context.panels.PANEL();
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    const std::pair<QWidget*, Handler> desktop[] = {
        {m.BTNRun, &CC_BTNRun},           {m.BTNStop, &CC_BTNStop},
        {m.BTNVideo, &CC_BTNVideo},       {m.ButtonTeach, &CC_ButtonTeach},
        {m.ButtonReset, &CC_ButtonReset}, {m.BTNSend, &CC_BTNSend},
        {m.BTNGet, &CC_BTNGet},           {m.RBTRam, &CC_RBTRam},
        {m.RBTEeprom, &CC_RBTEeprom},     {m.RBTFile, &CC_RBTFile},
        {t.BTNRun, &CC_BTNRun},           {t.BTNStop, &CC_BTNStop},
        {t.BTNVideo, &CC_BTNVideo},       {t.ButtonTeach, &CC_ButtonTeach},
        {t.ButtonReset, &CC_ButtonReset}, {t.BTNSend, &CC_BTNSend},
        {t.BTNGet, &CC_BTNGet},           {t.RBTRam, &CC_RBTRam},
        {t.RBTEeprom, &CC_RBTEeprom},
    };
    for (const auto& [control, handler] : desktop) {
        bind(control, handler);
    }
    const QString unavailable = QStringLiteral("Not available in this version");
    for (QWidget* w : {static_cast<QWidget*>(t.BTNRun), static_cast<QWidget*>(t.BTNVideo)}) {
        w->setToolTip(unavailable);
    }
}

} // namespace korvo::app
