/*
 * Handles the command buttons and parameter-source radio buttons of both layouts, with one handler
 * per pair of twins. Each handler splits on the event: a left click records intent or prepares,
 * the commit does the work, and a right click toggles the control's help box, so every button
 * handler ends with Help. Link work goes through context.access. Teach and reset record a pending
 * request and run it on commit only when access allows it. Send and get run on commit only when
 * Ask says RunNow. ServicePendingRequests or ServiceRequestFlags later serves what is pending, in
 * kRequestServiceOrder. The source radios keep context.state.parameterSource and the twin buttons
 * in step.
 */
#include "app/handlers/main_buttons.h"

#include "app/app_context.h"
#include "app/control_sets.h"
#include "app/handlers/help_box.h"
#include "app/handlers/parameter_file_dialogs.h"
#include "app/handlers/parameter_pages.h"
#include "app/handlers/sensor_operations.h"
#include "app/handlers/touch_colours.h"
#include "app/handlers/touch_lamps.h"
#include "app/handlers/touch_numeric_entry.h"
#include "app/handlers/transfer_loops.h"
#include "platform/ui_pause.h"
#include "ui/control_style.h"
#include "ui/event_adapter.h"
#include "ui_PANEL.h"
#include "ui_RecorderPanel.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchValuesPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>

namespace korvo::app {
namespace {

using params::ParameterSource;

// Seconds of the UI-alive pause that a get's press makes for a RAM or EEPROM source; a file source
// skips it.
constexpr double kGetSettleSeconds = 0.05;

// Closes the five touch pages and unchecks the four touch toggles, so a run starts with those
// pages closed.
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

// The touch window's side of a commit on stop: re-enables the TouchStop control set and gives run
// and video their idle colour. It also shows the idle label, gives the result displays their idle
// text colours and switches both pages' tolerance lamps off.
void StopTouchBranch(AppContext& context) {
    ui::PanelSet& p = context.panels;
    Ui::TSDPANEL& t = p.TSDPANEL();
    SetControlsEnabled(p, ControlSet::TouchStop, true);
    ui::SetBackgroundColour(t.BTNRun, kTouchIdleButtonColour);
    ui::SetBackgroundColour(t.BTNVideo, kTouchIdleButtonColour);
    t.labelIdle->show();
    ui::SetTextColour(p.TouchNumPanel().NDISPresult, kTouchResultIdleText);
    ui::SetTextColour(p.TouchValuesPanel().NDISPresult, kTouchValuesIdleText);
    ui::SetTextColour(p.TouchValuesPanel().NDISPword3, kTouchValuesIdleText);
    SwitchToleranceLampsOff(p, TouchLampPage::Num);
    SwitchToleranceLampsOff(p, TouchLampPage::Graph);
    context.status.ShowTouch("RS232 data-transfer stopped!");
}

// RAM on in both layouts, the other sources off.
void SelectRam(AppContext& context) {
    Ui::PANEL& m = context.panels.PANEL();
    Ui::TSDPANEL& t = context.panels.TSDPANEL();
    context.state.parameterSource = ParameterSource::Ram;
    m.RBTRam->setChecked(true);
    t.RBTRam->setChecked(true);
    // The touch layout's file button is neither set nor bound here, so only the main one is
    // cleared.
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

// Only a right click toggles help, so calling this at the end of every handler leaves the other
// events alone.
void Help(AppContext& context, int event, HelpTopic topic, QWidget* control) {
    if (event == ui::kEventRightClick) {
        ToggleHelp(context, topic, control);
    }
}

// Teach and reset share their shape: the press records the request (a running loop serves it
// after its cycle) and says so; the commit carries it out when the link is free, and asks for
// nothing more when the loop has served it since the press: one click, one order.
void CommandButton(AppContext& context, int event, Request request, std::string_view pressText,
                   void (*operation)(AppContext&)) {
    link::PendingRequests& requests = context.access.requests();
    if (event == ui::kEventLeftClick) {
        requests.Press(request);
        context.status.ShowMain(pressText);
        context.status.ShowTouch(pressText);
    } else if (event == ui::kEventCommit) {
        // Teach and reset are the only requests passed in, so any request other than Teach is
        // checked as a reset.
        const LinkAction action = request == Request::Teach ? LinkAction::Teach : LinkAction::Reset;
        const bool runNow =
            link::DecideLinkAccess(context.access.Holder(), context.access.transferState(), action)
                .verdict == AccessVerdict::RunNow;
        if (requests.Commit(request, runNow) == link::CommitVerdict::RunNow) {
            operation(context);
        }
    }
}

} // namespace

void CC_BTNRun(AppContext& context, int event) {
    if (event == ui::kEventLeftClick) {
        HideTouchPagesForRun(context);
    } else if (event == ui::kEventCommit) {
        // The loop shows on the layout in use.
        RunMeasurementTransfer(context);
    }
    Help(context, event, HelpTopic::Run, context.panels.PANEL().BTNRun);
}

void CC_BTNStop(AppContext& context, int event) {
    AppState& s = context.state;
    // A key press stops the transfer just as a left click does. The commit repeats the same three
    // steps, so a commit alone also stops, and then it restores the controls and status of the
    // layout in use.
    if (event == ui::kEventLeftClick || event == ui::kEventKeyPress) {
        context.access.StopTransfer();
        s.videoRequested = false;
        context.access.DropQueuedStart();
    } else if (event == ui::kEventCommit) {
        context.access.StopTransfer();
        s.videoRequested = false;
        context.access.DropQueuedStart();
        if (s.touchMode) {
            StopTouchBranch(context);
        } else {
            SetControlsEnabled(context.panels, ControlSet::DesktopStop, true);
            context.status.ShowMain("RS232 data-transfer stopped!");
        }
    }
    Help(context, event, HelpTopic::Stop, context.panels.PANEL().BTNStop);
}

void CC_BTNVideo(AppContext& context, int event) {
    if (event == ui::kEventLeftClick) {
        // Only marks the request. The commit disables the recorder's start button, forces the RAM
        // source in both layouts and starts the video loop; a stop clears the mark.
        context.state.videoRequested = true;
    } else if (event == ui::kEventCommit) {
        context.panels.RecorderPanel().CBTNStartRecord->setEnabled(false);
        SelectRam(context);
        RunVideoTransfer(context);
    }
    Help(context, event, HelpTopic::Video, context.panels.PANEL().BTNVideo);
}

void CC_ButtonTeach(AppContext& context, int event) {
    CommandButton(context, event, Request::Teach, "TEACH-IN activated ...", &TeachSetpoint);
    Help(context, event, HelpTopic::Teach, context.panels.PANEL().ButtonTeach);
}

void CC_ButtonReset(AppContext& context, int event) {
    CommandButton(context, event, Request::Reset, "RESET of analog/digital outputs activated ...",
                  &ResetOutputs);
    Help(context, event, HelpTopic::Reset, context.panels.PANEL().ButtonReset);
}

void CC_BTNSend(AppContext& context, int event) {
    AppState& s = context.state;
    // A touch recording goes on through the exchange: its rows never use the link, and a tick
    // while the set travels takes the measured values as they stand, as every tick does.
    if (event == ui::kEventLeftClick) {
        // Done on the press, so that the commit's ReadPages below reads the pages with the entry
        // groups closed.
        CloseNumericEntryGroups(context);
    } else if (event == ui::kEventCommit) {
        context.status.ShowLayout(s.touchMode, "Transmit...");
        // Pages are read before the source is looked at, whichever branch follows.
        ReadPages(context);
        if (s.parameterSource == ParameterSource::File) {
            SaveParameterFileWithDialog(context);
        } else if (context.access.Ask(LinkAction::Send).verdict == AccessVerdict::RunNow) {
            context.access.requests().Clear(Request::Send);
            SendFrame(context, s.parameterSource);
        }
    }
    Help(context, event, HelpTopic::Send, context.panels.PANEL().BTNSend);
}

void CC_BTNGet(AppContext& context, int event) {
    AppState& s = context.state;
    // A touch recording goes on through the get as well.
    if (event == ui::kEventLeftClick) {
        // The transfer is stopped on the press, before the commit's exchange.
        context.access.StopTransfer();
        context.status.ShowOperation(s.touchMode, "Waiting for parameter-frame ...");
        if (s.parameterSource != ParameterSource::File) {
            // Timers and socket notifications go on; clicks wait until the get is done.
            platform::PauseKeepingUiAlive(kGetSettleSeconds, platform::PauseInput::Exclude);
        }
    } else if (event == ui::kEventCommit) {
        // For a file source, the dialog loads the file first, and a false return ends the commit.
        // A loaded file then still goes through the Get exchange below, with the File source.
        if (s.parameterSource == ParameterSource::File && !LoadParameterFileWithDialog(context)) {
            return;
        }
        if (context.access.Ask(LinkAction::Get).verdict == AccessVerdict::RunNow) {
            context.access.requests().Clear(Request::Get);
            GetFrame(context, s.parameterSource);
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
    // Reads the button of the layout in use, because the same handler serves both layouts; a
    // cleared EEPROM button falls back to RAM.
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
    // File exists only on the main layout. Selecting it clears the main EEPROM and RAM buttons;
    // clearing it sets the source and the main RAM button back to RAM.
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
    LinkAccess& access = context.access;
    // Serves nothing unless something is pending, the link is free and the transfer is stopped; a
    // running loop serves the flags itself after its cycle.
    if (!access.requests().Any() || !access.Free() ||
        access.transferState() != TransferState::Stopped) {
        return;
    }
    ServiceRequestFlags(context);
}

void ServiceRequestFlags(AppContext& context) {
    AppState& s = context.state;
    // One pass in service order; each flag is cleared before its exchange, so a press during
    // that exchange is kept for the next turn instead of being wiped by this one.
    link::PendingRequests& requests = context.access.requests();
    for (const Request r : link::kRequestServiceOrder) {
        // Take reports whether the flag was set; a request that is not set is skipped.
        if (!requests.Take(r)) {
            continue;
        }
        switch (r) {
        case Request::Send:
            SendFrame(context, s.parameterSource);
            break;
        case Request::Get:
            GetFrame(context, s.parameterSource);
            break;
        case Request::Teach:
            TeachSetpoint(context);
            break;
        case Request::Reset:
            ResetOutputs(context);
            break;
        }
    }
}

// Every handler is bound to both layouts' twins, 19 pairs in all, and the touch layout has no file
// radio. The lambdas hold context by reference, so context must outlive the bindings.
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
}

} // namespace korvo::app
