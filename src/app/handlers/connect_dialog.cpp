/*
 * Runs the connection pages, where the desktop page and its touch twin carry the same controls,
 * gathered in ConnectFields, and InUse picks the one matching touchMode. The field handlers copy
 * the page's values into state.linkSettings and mirror the link choice onto both pages. Connect,
 * disconnect and baud-rate changes first ask context.access whether the link may be touched, then
 * stop any transfer and close the serial port and TCP before reopening. Accept saves the settings
 * and hides the dialogs, and Discard puts back the values remembered in discardTo when the dialog
 * was opened. BindConnectDialog wires both pages to the same handlers.
 */
#include "app/handlers/connect_dialog.h"

#include "app/app_context.h"
#include "app/broker_indicator.h"
#include "app/control_sets.h"
#include "app/device_check_view.h"
#include "app/handlers/help_box.h"
#include "app/handlers/parameter_pages.h"
#include "app/modbus_indicator.h"
#include "app/settings_store.h"
#include "link/commands.h"
#include "link/link_settings.h"
#include "ui/control_style.h"
#include "ui/event_adapter.h"
#include "ui/publish_dialog.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchConnectPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <initializer_list>

namespace korvo::app {
namespace {

// The controls of one connection page; both pages carry the same set.
struct ConnectFields {
    QSpinBox* comPort;
    QComboBox* baud;
    QComboBox* linkType;
    QComboBox* device;
    QLineEdit* ip;
    QLineEdit* tcpPort;
    QPushButton* tryToConnect;
    QPushButton* accept;
    QPushButton* discard;
};

// Works for either page type because both name their controls alike; the initializer's order must
// follow ConnectFields' field order, or values land in the wrong fields.
template <class Page> ConnectFields FieldsOf(Page& p) {
    return {p.NUMrs232comport,  p.DROPBaudRate,         p.DROPlinkType,
            p.serialDevice,     p.STRINGipAddress,      p.StringPortNumber,
            p.CBTNTryToConnect, p.CBTNAcceptComSetting, p.CBTNDiscardComSetting};
}

ConnectFields Desktop(AppContext& c) {
    return FieldsOf(c.panels.ConnectPanel());
}
ConnectFields Touch(AppContext& c) {
    return FieldsOf(c.panels.TouchConnectPanel());
}
// Values are read from the page the operator actually sees: the touch page when touchMode is set,
// otherwise the desktop page.
ConnectFields InUse(AppContext& c) {
    return c.state.touchMode ? Touch(c) : Desktop(c);
}

// Surrounding blanks are trimmed first, then anything past link::kMaxAddressTextLength characters
// is cut off rather than refused; a text five characters over the limit keeps only its first
// kMaxAddressTextLength.
std::string Bounded(const QString& text) {
    return text.trimmed().left(static_cast<qsizetype>(link::kMaxAddressTextLength)).toStdString();
}

// Acts on the left click, which comes before the commit, so a running transfer is told to stop
// before the button's own action runs.
void StopTransferOnPress(AppContext& context, int event) {
    if (event == ui::kEventLeftClick) {
        context.access.StopTransfer();
    }
}

// The dialog's own status box (the touch page's in touch mode) and the main status line.
void ShowDialogStatus(AppContext& context, std::string_view text) {
    context.status.ShowMain(text);
    if (context.state.touchMode) {
        context.status.ShowTouchConnectBox(text);
    } else {
        context.status.ShowConnectBox(text);
    }
}

void SetAcceptUsable(AppContext& context, bool usable) {
    SetControlsEnabled(context.panels, ControlSet::AcceptSettings, usable);
}

// The baud field stores the drop-down's index, not a rate in bits per second.
void TakeComAndBaud(AppContext& context, const ConnectFields& f) {
    context.state.linkSettings.comPort = static_cast<std::uint16_t>(f.comPort->value());
    context.state.linkSettings.baudIndex = static_cast<std::uint16_t>(f.baud->currentIndex());
}

// Link type, serial device, IP address and TCP port as the page in use shows them, into the
// settings and onto the twin page.
void TakeLinkChoice(AppContext& context) {
    const ConnectFields in = InUse(context);
    link::LinkSettings& s = context.state.linkSettings;
    // Index 1 means TCP; every other index, including -1 when nothing is chosen, means RS-232.
    s.commType = in.linkType->currentIndex() == 1 ? base::CommType::Tcp : base::CommType::Rs232;
    context.state.serialDevice = Bounded(in.device->currentText());
    s.ipAddress = Bounded(in.ip->text());
    s.tcpPort = Bounded(in.tcpPort->text());
    // The page that was read is written back as well, so both pages hold the same choice whichever
    // one is shown next.
    for (const ConnectFields& f : {Desktop(context), Touch(context)}) {
        f.linkType->setCurrentIndex(in.linkType->currentIndex());
        f.device->setCurrentText(QString::fromStdString(context.state.serialDevice));
        f.ip->setText(QString::fromStdString(s.ipAddress));
        f.tcpPort->setText(QString::fromStdString(s.tcpPort));
    }
}

// The previous choice is restored by its text after the list is rebuilt, where the rebuilt list
// still allows it.
void ListSerialDevices(QComboBox* box) {
    const QString current = box->currentText();
    box->clear();
    box->addItem(QString()); // empty: the device of the COM port number
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        box->addItem(port.systemLocation());
    }
    box->setCurrentText(current);
}

void EnableAfterConnect(AppContext& context) {
    SetControlsEnabled(context.panels, ControlSet::Connected, true);
    SetAcceptUsable(context, true);
    RefreshModeLabels(context);
}

void DimAfterDisconnect(AppContext& context) {
    SetControlsEnabled(context.panels, ControlSet::Disconnected, false);
    SetAcceptUsable(context, false);
}

// The way to the sensor is not closed or reopened under a running exchange.
bool RefusedWhileLinkHeld(AppContext& context, LinkAction action) {
    // Only a RunNow verdict lets the caller go on; any other verdict puts its refusal text in the
    // status line and the dialog's box.
    const link::AccessDecision decision = context.access.Decide(action);
    if (decision.verdict == AccessVerdict::RunNow) {
        return false;
    }
    ShowDialogStatus(context, decision.refusalText);
    return true;
}

// A connection the server has closed no longer counts as connected, but the link still holds
// it and would report the old close on every exchange; it is let go all the same.
void LetGoOfTcp(AppContext& context) {
    context.link.DisconnectTcp();
}

// Opens the chosen link and checks the device; the connect buttons and labels follow.
void Connect(AppContext& context) {
    // The scope object lives until Connect returns, so it spans both the opening of the link and
    // the device check.
    LinkOperationScope operation(context.access);
    const link::LinkSettings& s = context.state.linkSettings;
    link::OpenResult opened;
    if (s.commType == base::CommType::Tcp) {
        opened = context.link.ConnectTcp();
    } else {
        Ui::PANEL& m = context.panels.PANEL();
        // The COM port indicator is shown only on the serial path.
        m.comPortIndicator->setVisible(true);
        opened = context.link.OpenSerialPort(s.comPort, s.baudIndex);
        context.link.FlushSerial();
    }
    // A failed open dims Accept and leaves the other controls as they were.
    if (!opened.opened) {
        SetAcceptUsable(context, false);
        return;
    }
    // Only a device check that accepts the device enables the connected controls and Accept; a
    // rejected check changes neither.
    if (CheckDevice(context).Accepted()) {
        EnableAfterConnect(context);
    }
}

// Reacts only to a right click, so every handler can call it with any event.
void Help(AppContext& context, int event, HelpTopic topic, QWidget* control) {
    if (event == ui::kEventRightClick) {
        ToggleHelp(context, topic, control);
    }
}

// The port is opened, flushed and closed once, then opened again at the settings' rate; the first
// open's result is ignored, and only a successful second open is flushed and enables Try To
// Connect on the page in use.
void ReopenAtNewRate(AppContext& context) {
    const link::LinkSettings& s = context.state.linkSettings;
    context.link.OpenSerialPort(s.comPort, s.baudIndex);
    context.link.FlushSerial();
    context.link.CloseSerial();
    if (context.link.OpenSerialPort(s.comPort, s.baudIndex).opened) {
        context.link.FlushSerial();
        InUse(context).tryToConnect->setEnabled(true);
    }
}

} // namespace

// The remembered values come from the desktop page alone, and Accept stays dimmed until a
// connection succeeds.
void OpenConnectDialog(AppContext& context) {
    const ConnectFields f = Desktop(context);
    context.state.discardTo.comPort = static_cast<std::uint16_t>(f.comPort->value());
    context.state.discardTo.baudIndex = static_cast<std::uint16_t>(f.baud->currentIndex());
    f.accept->setEnabled(false);
    f.discard->setEnabled(true);
    ListSerialDevices(f.device);
    QWidget* dialog = context.panels.Widget(ui::PanelId::ConnectPanel);
    dialog->show();
    dialog->raise();
}

void CC_TOGGBTNConnect(AppContext& context, int event) {
    QPushButton* toggle = context.panels.PANEL().TOGGBTNConnect;
    StopTransferOnPress(context, event);
    if (event == ui::kEventCommit) {
        // After the click the toggle already shows its new state, so checked here means the dialog
        // was closed before; it is then forced back on, so a second click neither closes nor
        // reopens the dialog, and only Accept or Discard clear it.
        const bool wasOff = toggle->isChecked();
        toggle->setChecked(true);
        if (wasOff) {
            OpenConnectDialog(context);
        }
    }
    Help(context, event, HelpTopic::ConnectToggle, toggle);
}

void CC_NUMrs232comport(AppContext& context, int event) {
    Help(context, event, HelpTopic::ComPortField, Desktop(context).comPort);
}

// Unlike the port, link-type and device fields, a committed IP address leaves Accept as it is.
void CC_STRINGipAddress(AppContext& context, int event) {
    if (event == ui::kEventCommit) {
        TakeLinkChoice(context);
    }
}

void CBF_StringPortNumber(AppContext& context, int event) {
    if (event == ui::kEventCommit) {
        TakeLinkChoice(context);
        SetAcceptUsable(context, false);
    }
}

void CC_DROPlinkType(AppContext& context, int event) {
    if (event == ui::kEventCommit) {
        TakeLinkChoice(context);
        SetAcceptUsable(context, false);
    }
}

void CC_serialDevice(AppContext& context, int event) {
    if (event == ui::kEventCommit) {
        TakeLinkChoice(context);
        SetAcceptUsable(context, false);
    }
}

void CC_CBTNTryToConnect(AppContext& context, int event) {
    StopTransferOnPress(context, event);
    if (event == ui::kEventCommit) {
        // The refusal is checked before anything is stopped or closed, so a refused connect leaves
        // the running exchange alone.
        if (RefusedWhileLinkHeld(context, LinkAction::Connect)) {
            return;
        }
        context.access.StopTransfer();
        // Both kinds of link are closed, whichever one is chosen next, so the new link never opens
        // beside an old one.
        context.link.CloseSerial();
        LetGoOfTcp(context);
        ShowDialogStatus(context, "TRY TO CONNECT! ...");
        TakeComAndBaud(context, InUse(context));
        TakeLinkChoice(context);
        // Lets the status text paint before the blocking connect while keeping clicks and keys
        // queued until it ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Connect(context);
    }
    Help(context, event, HelpTopic::TryToConnect, Desktop(context).tryToConnect);
}

void CC_CBTNDisconnect(AppContext& context, int event) {
    StopTransferOnPress(context, event);
    if (event != ui::kEventCommit) {
        return;
    }
    if (RefusedWhileLinkHeld(context, LinkAction::Disconnect)) {
        return;
    }
    context.access.StopTransfer();
    // The port number is taken from the page before the port is flushed and closed.
    context.state.linkSettings.comPort =
        static_cast<std::uint16_t>(InUse(context).comPort->value());
    context.link.FlushSerial();
    context.link.CloseSerial();
    LetGoOfTcp(context);
    ShowDialogStatus(context, "SENSOR DISCONNECTED!");
    DimAfterDisconnect(context);
}

void CC_CBTNChangeBaudRate(AppContext& context, int event) {
    // The press only stops the transfer and announces the attempt; the change itself happens on
    // the commit that follows.
    if (event == ui::kEventLeftClick) {
        context.access.StopTransfer();
        ShowDialogStatus(context, "Try to change baudrate...");
        return;
    }
    if (event != ui::kEventCommit) {
        return;
    }
    if (RefusedWhileLinkHeld(context, LinkAction::ChangeBaudRate)) {
        return;
    }
    LinkOperationScope operation(context.access);
    AppState& s = context.state;
    TakeComAndBaud(context, InUse(context));
    // The new index is sent to the sensor over the held link first; only when that succeeds is the
    // PC side reopened and the settings saved.
    if (Succeeded(link::ChangeSensorBaudRate(operation.Link(), s.linkSettings.baudIndex))) {
        ShowDialogStatus(context, "Baudrate-change OK!");
        // Over TCP the sensor's line ends at the serial server; the PC has no port to reopen.
        if (s.linkSettings.commType == base::CommType::Rs232) {
            ReopenAtNewRate(context);
        }
        SaveSettings(context);
    }
    // Runs whether or not the change succeeded, so the link's status text replaces
    // "Baudrate-change OK!" in the status.
    ShowDialogStatus(context, operation.Link().Status().str());
}

void CC_CBTNAcceptComSetting(AppContext& context, int event) {
    StopTransferOnPress(context, event);
    if (event == ui::kEventCommit) {
        AppState& s = context.state;
        TakeComAndBaud(context, InUse(context));
        if (!s.touchMode) {
            context.panels.ConnectPanel().HelpText3->hide();
        }
        // Only the COM port becomes the new discard target here; discardTo.baudIndex keeps the
        // value taken when the dialog was opened.
        s.discardTo.comPort = s.linkSettings.comPort;
        SaveSettings(context);
        // Both Connect toggles are cleared and both dialogs hidden, whichever mode is in use.
        context.panels.TSDPANEL().TTOGG_Connect->setChecked(false);
        context.panels.PANEL().TOGGBTNConnect->setChecked(false);
        context.panels.Widget(ui::PanelId::ConnectPanel)->hide();
        context.panels.Widget(ui::PanelId::TouchConnectPanel)->hide();
        SetControlsEnabled(context.panels, ControlSet::LinkButtons, true);
    }
    Help(context, event, HelpTopic::Accept, Desktop(context).accept);
}

void CC_CBTNDiscardComSetting(AppContext& context, int event) {
    StopTransferOnPress(context, event);
    if (event == ui::kEventCommit) {
        AppState& s = context.state;
        // Port and rate both return to the values remembered in discardTo, and only the page of
        // the current mode is closed.
        s.linkSettings.comPort = s.discardTo.comPort;
        s.linkSettings.baudIndex = s.discardTo.baudIndex;
        const ConnectFields f = InUse(context);
        f.comPort->setValue(s.discardTo.comPort);
        f.baud->setCurrentIndex(s.discardTo.baudIndex);
        f.accept->setEnabled(false);
        if (s.touchMode) {
            context.panels.TSDPANEL().TTOGG_Connect->setChecked(false);
            context.panels.Widget(ui::PanelId::TouchConnectPanel)->hide();
        } else {
            context.panels.ConnectPanel().HelpText3->hide();
            context.panels.PANEL().TOGGBTNConnect->setChecked(false);
            context.panels.Widget(ui::PanelId::ConnectPanel)->hide();
        }
    }
    Help(context, event, HelpTopic::Discard, Desktop(context).discard);
}

void CC_CBTNGenerateHWInfoFile(AppContext& context, int event) {
    // The content of such a file is not defined for these sensors: the button only stops a
    // running transfer.
    StopTransferOnPress(context, event);
}

void CC_CBTNPublish(AppContext& context, int event) {
    StopTransferOnPress(context, event);
    if (event != ui::kEventCommit) {
        return;
    }
    QWidget* page = context.panels.Widget(context.state.touchMode ? ui::PanelId::TouchConnectPanel
                                                                  : ui::PanelId::ConnectPanel);
    // The dialog is made once per page and found again by findChild afterwards, so its accepted
    // handler is connected only once.
    auto* dialog = page->findChild<ui::PublishDialog*>();
    if (dialog == nullptr) {
        dialog = new ui::PublishDialog(page);
        if (context.state.touchMode) {
            ui::FitDialogForFinger(dialog);
        }
        // The dialog is a child of the page, and the connection is tied to the page, so the
        // captured dialog pointer lives as long as the connection does.
        QObject::connect(dialog, &QDialog::accepted, page, [&context, dialog] {
            context.state.publish = dialog->Choice();
            context.state.modbus = dialog->Modbus();
            // The choice is kept and applied even when saving fails; the operator is only told
            // that it was not saved.
            if (!SaveSettings(context)) {
                ShowDialogStatus(context, "Publish settings could not be saved!");
            }
            context.publishing.Configure(context.state.publish);
            // At once: the label's own look may be up to a second away while it was off.
            ShowBrokerIndicator(context.panels, context.publishing);
            ApplyModbusChoice(context);
        });
    }
    // Not modal, like the comparison: the panel's own controls stay usable while it is open.
    dialog->Show(context.state.publish, context.state.modbus);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void BindConnectDialog(AppContext& context) {
    using Handler = void (*)(AppContext&, int);
    // Each control gets a lambda that calls its handler with the shared context and the event
    // number.
    auto bind = [&context](QWidget* control, Handler handler) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    };
    bind(context.panels.PANEL().TOGGBTNConnect, &CC_TOGGBTNConnect);
    auto bindPage = [&bind](auto& p) {
        bind(p.NUMrs232comport, &CC_NUMrs232comport);
        bind(p.STRINGipAddress, &CC_STRINGipAddress);
        bind(p.StringPortNumber, &CBF_StringPortNumber);
        bind(p.DROPlinkType, &CC_DROPlinkType);
        bind(p.serialDevice, &CC_serialDevice);
        bind(p.CBTNTryToConnect, &CC_CBTNTryToConnect);
        bind(p.CBTNDisconnect, &CC_CBTNDisconnect);
        bind(p.CBTNChangeBaudRate, &CC_CBTNChangeBaudRate);
        bind(p.CBTNAcceptComSetting, &CC_CBTNAcceptComSetting);
        bind(p.CBTNDiscardComSetting, &CC_CBTNDiscardComSetting);
        bind(p.CBTNPublish, &CC_CBTNPublish);
    };
    bindPage(context.panels.ConnectPanel());
    bindPage(context.panels.TouchConnectPanel());
    // Only the desktop page has the hardware-info button.
    bind(context.panels.ConnectPanel().CBTNGenerateHWInfoFile, &CC_CBTNGenerateHWInfoFile);
    // Accept starts dimmed on both pages and becomes usable only after a successful connect.
    Desktop(context).accept->setEnabled(false);
    Touch(context).accept->setEnabled(false);
}

} // namespace korvo::app
