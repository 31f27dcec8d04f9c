#include "app/settings_store.h"

#include "app/app_context.h"
#include "app/handlers/page_toggles.h"
#include "params/app_settings.h"
#include "touch/program_lookup.h"
#include "ui_ConnectPanel.h"
#include "ui_TouchConnectPanel.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QWidget>
#include <algorithm>

namespace korvo::app {
namespace {

// A window placed where no screen shows it could not be found again; it goes to the middle
// of the primary screen instead. A size too small to use keeps the form's size, and a size
// beyond the desktop is bounded by it.
constexpr int kMinimumWidth = 200;
constexpr int kMinimumHeight = 150;

QRect VisibleGeometry(QRect wanted, QSize formSize) {
    if (wanted.width() < kMinimumWidth || wanted.height() < kMinimumHeight) {
        wanted.setSize(formSize);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return wanted;
    }
    const QRect desktop = screen->virtualGeometry();
    wanted.setWidth(std::min(wanted.width(), std::max(kMinimumWidth, desktop.width())));
    wanted.setHeight(std::min(wanted.height(), std::max(kMinimumHeight, desktop.height())));
    if (!desktop.intersects(wanted)) {
        wanted.moveCenter(screen->availableGeometry().center());
    }
    return wanted;
}

void ShowLinkFields(AppContext& context) {
    const link::LinkSettings& s = context.state.linkSettings;
    ui::PanelSet& p = context.panels;
    for (QSpinBox* port :
         {p.ConnectPanel().NUMrs232comport, p.TouchConnectPanel().NUMrs232comport}) {
        port->setValue(s.comPort);
    }
    for (QComboBox* baud : {p.ConnectPanel().DROPBaudRate, p.TouchConnectPanel().DROPBaudRate}) {
        baud->setCurrentIndex(s.baudIndex);
    }
    const int type = s.commType == base::CommType::Tcp ? 1 : 0;
    const QString device = QString::fromStdString(context.state.serialDevice);
    const QString ip = QString::fromStdString(s.ipAddress);
    const QString tcpPort = QString::fromStdString(s.tcpPort);
    Ui::ConnectPanel& c = p.ConnectPanel();
    Ui::TouchConnectPanel& t = p.TouchConnectPanel();
    c.DROPlinkType->setCurrentIndex(type);
    t.DROPlinkType->setCurrentIndex(type);
    c.serialDevice->setCurrentText(device);
    t.serialDevice->setCurrentText(device);
    c.STRINGipAddress->setText(ip);
    t.STRINGipAddress->setText(ip);
    c.StringPortNumber->setText(tcpPort);
    t.StringPortNumber->setText(tcpPort);
}

} // namespace

std::filesystem::path SettingsPath(const AppContext& context) {
    return context.state.folders.settingsSaveFile;
}

bool LoadSettings(AppContext& context) {
    AppState& state = context.state;
    const std::filesystem::path path = state.folders.settingsLoadFile;
    const params::SettingsLoad load = params::LoadSettings(path);
    const params::AppSettings& s = load.settings;
    // A file that only seeds the user's own is never overwritten, so nothing needs keeping.
    if (path == SettingsPath(context)) {
        state.settingsFile.backupPending = load.KeepOldFileBeforeSave();
        state.settingsFile.loadNote = params::DescribeSettingsLoad(path, load);
    }
    if (!state.settingsFile.loadNote.empty()) {
        context.status.ShowAll(state.settingsFile.loadNote);
    }
    state.linkSettings.commType = s.commType;
    state.linkSettings.comPort = static_cast<std::uint16_t>(s.comPort);
    state.linkSettings.baudIndex = static_cast<std::uint16_t>(s.baudIndex);
    state.linkSettings.ipAddress = s.ipAddress;
    state.linkSettings.tcpPort = s.tcpPort;
    state.serialDevice = s.serialDevice;
    state.serviceCode = s.serviceCode;
    state.touchFullScreen = s.touchFullScreen;
    context.panels.TouchConnectPanel().TTOGG_FullScreen->setChecked(s.touchFullScreen);
    // The file names the keyboard in use, so an operator who needs another one finds the key.
    state.keyboardProgram =
        s.keyboardProgram.empty()
            ? touch::DefaultKeyboardProgram(qEnvironmentVariable("PATH").toStdString())
            : s.keyboardProgram;
    state.publish =
        plant::PublishChoice{s.publishEnabled, s.publishBroker, s.publishTopic, s.publishQos};
    state.modbus = plant::ModbusChoice{s.modbusEnabled, s.modbusAddress};
    ShowLinkFields(context);

    QWidget* main = context.panels.Widget(ui::PanelId::PANEL);
    if (load.RestorePosition() || load.RestoreSize()) {
        const QSize formSize = main->size();
        QRect g = main->geometry();
        if (load.RestorePosition()) {
            g.moveTo(s.panelX, s.panelY);
        }
        if (load.RestoreSize()) {
            g.setSize({s.panelWidth, s.panelHeight});
        }
        main->setGeometry(VisibleGeometry(g, formSize));
    }
    if (load.hasTouchMode) {
        state.touchMode = s.touchMode;
    }
    if (load.hasZoom) {
        state.zoom = s.zoom;
        ShowZoom(context);
    }
    return load.Maximise();
}

void ShowSettingsLoadNote(AppContext& context) {
    const std::string& note = context.state.settingsFile.loadNote;
    if (!note.empty()) {
        context.status.ShowMain(note);
        context.status.ShowTouch(note);
    }
}

bool SaveSettings(AppContext& context) {
    AppState& state = context.state;
    const std::filesystem::path path = SettingsPath(context);
    // What could not be read may still matter to the operator; it is not overwritten before
    // a copy of it is kept.
    if (state.settingsFile.backupPending) {
        if (!params::BackUpSettingsFile(path)) {
            return false;
        }
        state.settingsFile.backupPending = false;
    }
    ui::PanelSet& p = context.panels;
    const QSpinBox* port =
        state.touchMode ? p.TouchConnectPanel().NUMrs232comport : p.ConnectPanel().NUMrs232comport;
    const QComboBox* baud =
        state.touchMode ? p.TouchConnectPanel().DROPBaudRate : p.ConnectPanel().DROPBaudRate;
    state.linkSettings.comPort = static_cast<std::uint16_t>(port->value());
    state.linkSettings.baudIndex = static_cast<std::uint16_t>(baud->currentIndex());

    const QWidget* main = p.Widget(ui::PanelId::PANEL);
    // A maximised window is stored maximised; its place for later is the normal geometry. The
    // touch layout filling the screen is no place of the main window either.
    const QRect g =
        main->isMaximized() || main->isFullScreen() ? main->normalGeometry() : main->geometry();
    params::AppSettings s;
    s.commType = state.linkSettings.commType;
    s.comPort = state.linkSettings.comPort;
    s.baudIndex = state.linkSettings.baudIndex;
    s.ipAddress = state.linkSettings.ipAddress;
    s.tcpPort = state.linkSettings.tcpPort;
    s.serialDevice = state.serialDevice;
    s.panelMax = main->isMaximized();
    s.touchMode = state.touchMode;
    s.zoom = state.zoom;
    s.panelX = g.x();
    s.panelY = g.y();
    s.panelWidth = g.width();
    s.panelHeight = g.height();
    s.serviceCode = state.serviceCode;
    s.keyboardProgram = state.keyboardProgram;
    s.touchFullScreen = state.touchFullScreen;
    s.publishEnabled = state.publish.enabled;
    s.publishBroker = state.publish.broker;
    s.publishTopic = state.publish.topic;
    s.publishQos = state.publish.qos;
    s.modbusEnabled = state.modbus.enabled;
    s.modbusAddress = state.modbus.address;
    // The user's configuration folder does not exist before the first save of an installed
    // copy; a failure here shows as the save's own failure.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return params::SaveSettings(path, s);
}

} // namespace korvo::app
