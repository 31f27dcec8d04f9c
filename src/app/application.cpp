/*
 * Runs the program from construction to close. The constructors only store the program folder and
 * file folders and attach the wire log. `Load` builds the panels, the statistics pages, the popups
 * and the shared `AppContext`, then installs the link-access hooks and binds every handler.
 * `Start` sets the start values, loads the settings, opens the link and checks the device, then
 * shows the window in the desktop or the touch layout. `Load` must succeed before `Start`,
 * `CC_PANEL` or `context()` are used, because all of them dereference `context_`, which `Load`
 * creates.
 */
#include "app/application.h"

#include "app/brand_view.h"
#include "app/broker_indicator.h"
#include "app/control_sets.h"
#include "app/device_check_view.h"
#include "app/file_places.h"
#include "app/handlers/calib_page.h"
#include "app/handlers/chart_history_export.h"
#include "app/handlers/connect_dialog.h"
#include "app/handlers/graph_tools.h"
#include "app/handlers/help_box.h"
#include "app/handlers/main_buttons.h"
#include "app/handlers/mode_selectors.h"
#include "app/handlers/page_toggles.h"
#include "app/handlers/parameter_compare.h"
#include "app/handlers/parameter_pages.h"
#include "app/handlers/recorder_page.h"
#include "app/handlers/reference_video_controls.h"
#include "app/handlers/scope_displays.h"
#include "app/handlers/setup_controls.h"
#include "app/handlers/statistics_view.h"
#include "app/handlers/threshold_save.h"
#include "app/handlers/touch_calib_page.h"
#include "app/handlers/touch_navigation.h"
#include "app/handlers/touch_numeric_entry.h"
#include "app/handlers/touch_recorder.h"
#include "app/handlers/touch_window_size.h"
#include "app/handlers/transfer_loops.h"
#include "app/handlers/window_pushes.h"
#include "app/modbus_indicator.h"
#include "app/settings_store.h"
#include "branding/brand_block.h"
#include "measure/video_curves.h"
#include "recorder/recorder_file.h"
#include "ui/event_adapter.h"
#include "ui_PANEL.h"
#include "ui_RecorderPanel.h"
#include "ui_TSDPANEL.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace korvo::app {

// Delegates to the full constructor, with the file folders looked up from the program folder
// itself.
Application::Application(QString programDir, Popups* popups)
    : Application(programDir, LookUpFileFolders(programDir), popups) {}

Application::Application(QString programDir, params::FileFolders folders, Popups* popups)
    : popups_(popups) {
    state_.programDir = std::move(programDir);
    state_.folders = std::move(folders);
    AttachWireLogIfEnabled(access_, wireLog_);
}

// Both the serial port and the TCP link are closed, whichever communication type the settings
// chose.
Application::~Application() {
    link_.CloseSerial();
    link_.DisconnectTcp();
}

bool Application::Load() {
    if (!panels_.Load()) {
        return false;
    }
    CreateStatisticsPages(panels_, statistics_);
    // Own popups are made only when the caller passed none. The placement lambda reads `touchMode`
    // at each popup, so a later switch of layout also moves where the popups appear.
    if (popups_ == nullptr) {
        ownPopups_ = std::make_unique<QtPopups>([this] {
            return state_.touchMode ? PopupPlace{panels_.Widget(ui::PanelId::TSDPANEL), true}
                                    : PopupPlace{panels_.Widget(ui::PanelId::PANEL), false};
        });
        popups_ = ownPopups_.get();
    }
    // `AppContext` holds references to this object's members and to `*popups_`, so it is built
    // only after `popups_` is set, and it lives no longer than the `Application`.
    context_ = std::make_unique<AppContext>(AppContext{
        state_, panels_, status_, link_, *popups_, access_, displays_, statistics_, publishing_});
    // The hooks capture `*context_`, so they are installed only once the context exists, and
    // before any handler can take the link.
    WatchLinkAccess();
    BindHandlers();
    return true;
}

void Application::WatchLinkAccess() {
    // Work that `LinkControl` cannot do while the link is held is handed to `access_`, which runs
    // it when the link is free.
    link_.SetRunWhenFree(
        [this](std::function<void()> job) { access_.RunWhenFree(std::move(job)); });
    access_.SetChangeHook(
        [this](LinkHolder before, LinkHolder now) { UpdateLinkControls(panels_, before, now); });
    // What was kept while the link was held runs after the handler that let go has returned,
    // never inside it: requests in their order, then waiting work, then a kept start.
    access_.SetFreedHook([this] {
        // A zero-delay single shot with the main panel as its context object runs on the next
        // event-loop pass. Qt drops it if that widget has already been destroyed.
        QTimer::singleShot(0, panels_.Widget(ui::PanelId::PANEL), [this] {
            ServicePendingRequests(*context_);
            access_.ServeKeptWork();
            RunQueuedTransfer(*context_);
        });
    });
}

void Application::BindHandlers() {
    AppContext& c = *context_;
    // Each `Bind*` call wires one group of controls to handlers that all share the same context
    // `c`.
    ui::Bind(panels_.Widget(ui::PanelId::PANEL), [this](int event) { CC_PANEL(event); });
    BindMainButtons(c);
    BindPageToggles(c);
    BindHelpBoxes(c);
    BindConnectDialog(c);
    BindModeSelectors(c);
    BindThresholdSave(c);
    BindParameterCompare(c);
    BindSetupControls(c);
    BindTouchNavigation(c);
    BindRecorderPage(c);
    BindTouchRecorder(c);
    BindCalibPage(c);
    BindTouchNumericEntry(c);
    BindTouchCalibPage(c);
    BindTouchWindowSize(c);
    BindWindowPushes(c);
    BindGraphTools(c);
    BindStatisticsPages(c);
    BindChartHistoryExport(c);
    BindReferenceVideo(c);
    ui::Bind(panels_.Widget(ui::PanelId::TSDPANEL), [this](int event) { CC_TSDPANEL(event); });
}

void Application::InitialiseApplication() {
    QWidget* main = panels_.Widget(ui::PanelId::PANEL);
    main->setWindowTitle(QString::fromLatin1(kWindowTitle));
    ShowBrandBlock(panels_, branding::kBuildBrand, state_.programDir);
    // `LoadSettings` fills the state from the settings file and returns whether the window was
    // last maximised; `RestoreWindow` uses that result.
    maximise_ = LoadSettings(*context_);
    publishing_.Configure(state_.publish);
    // Each timeout re-reads the pace, so turning publishing off slows the refresh to 1000 ms and
    // turning it on speeds it back to 250 ms, without restarting the timer.
    connect(&brokerIndicatorPace_, &QTimer::timeout, this, [this] {
        ShowBrokerIndicator(panels_, publishing_);
        ShowModbusIndicator(panels_, publishing_.Modbus());
        brokerIndicatorPace_.setInterval(BrokerIndicatorPace(publishing_));
    });
    brokerIndicatorPace_.start(BrokerIndicatorPace(publishing_));
    // The timer's first timeout comes only after one interval, so the label is drawn once now.
    ShowBrokerIndicator(panels_, publishing_);
    // Before the link opens, so that a PLC sees "not yet connected" rather than no server.
    publishing_.Modbus().Configure(state_.modbus);
    ShowModbusIndicator(panels_, publishing_.Modbus());
    // The recorder writes beside the program unless the operator chooses another file; the
    // page shows the date the program started.
    state_.recorder.file = QDir::toNativeSeparators(
        QDir(DocumentsFolder(state_))
            .filePath(QString::fromLatin1(recorder::kDefaultRecorderFileName.data(),
                                          recorder::kDefaultRecorderFileName.size())));
    panels_.RecorderPanel().textRecFile->setText(state_.recorder.file);
    panels_.RecorderPanel().textStartDate->setText(
        QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")));
    // The threshold lines start flat at the frame's percentages of the start full scale.
    for (const params::Sensor sensor : {params::Sensor::Master, params::Sensor::Slave}) {
        // Both sensors start with the fixed line and the received, displayed and stored automatic
        // curves made from the same start frame.
        const auto curves = measure::SensorVideoCurves::StartUp(state_.frame, sensor);
        SensorState& own = state_.sensors[sensor];
        own.fixedLine = curves.fixedLine;
        own.autoCurve = curves.autoCurves.received;
        own.autoDisplay = curves.autoCurves.display;
        own.autoStored = curves.autoCurves.stored;
    }
    // The strip charts are drawn idle before any link is opened.
    ShowIdleStripCharts(*context_);
}

StartupResult Application::Start() {
    InitialiseApplication();
    StartupResult result;
    // The device is checked only when the link opened; otherwise the outcome stays as
    // `StartupResult` starts it.
    result.link = link_.OpenConfiguredLink();
    if (result.link.opened) {
        result.check = CheckDevice(*context_);
        result.outcome =
            result.check.Accepted() ? StartupOutcome::Ready : StartupOutcome::DeviceRefused;
    }
    // The settings-load note is shown after the device check, whose own texts it would otherwise
    // follow.
    ShowSettingsLoadNote(*context_);
    if (publishing_.Modbus().State() == ModbusState::Failed) {
        // After the check's own texts, which would hide it.
        status_.ShowLayout(state_.touchMode, ModbusStatusText(publishing_.Modbus()).toStdString());
    }
    RefreshModeLabels(*context_);
    // After the device check: a reference fits only the line length it was taken on.
    LoadReferenceVideoAtStart(*context_);
    RestoreWindow();
    panels_.Widget(ui::PanelId::Para0Panel)->show();
    // Every start leaves the calibration page outside edit mode, whatever the settings held.
    state_.calibration.editMode = false;
    ShowLayout(result.Ready());
    return result;
}

void Application::RestoreWindow() {
    QWidget* main = panels_.Widget(ui::PanelId::PANEL);
    if (maximise_) {
        main->showMaximized();
    } else {
        main->show();
    }
}

// The touch layout checks its toggle on the main panel, shows and raises the touch and numeric
// panels, and fits the touch window. Ready goes to the numeric page; not ready opens the connect
// page. The desktop layout focuses Stop when ready, or else opens the connect dialog.
void Application::ShowLayout(bool ready) {
    QWidget* main = panels_.Widget(ui::PanelId::PANEL);
    if (state_.touchMode) {
        Ui::TSDPANEL& t = panels_.TSDPANEL();
        panels_.PANEL().TOGGBTNtouchpanel->setChecked(true);
        panels_.Widget(ui::PanelId::TSDPANEL)->show();
        panels_.Widget(ui::PanelId::TSDPANEL)->raise();
        panels_.Widget(ui::PanelId::TouchNumPanel)->show();
        FitTouchWindow(*context_);
        if (ready) {
            t.TTOGG_Num->setChecked(true);
            main->activateWindow();
            t.TTOGG_Num->setFocus();
        } else {
            t.TTOGG_Connect->setChecked(true);
            OpenTouchConnectPage(*context_);
        }
        return;
    }
    main->activateWindow();
    if (ready) {
        panels_.PANEL().BTNStop->setFocus();
    } else {
        panels_.PANEL().TOGGBTNConnect->setChecked(true);
        OpenConnectDialog(*context_);
    }
}

// Only close and right double click are passed on; every other event of the touch window is
// ignored here.
void Application::CC_TSDPANEL(int event) {
    if (event == ui::kEventClose || event == ui::kEventRightDoubleClick) {
        CC_PANEL(event);
    }
}

void Application::CC_PANEL(int event) {
    QWidget* main = panels_.Widget(ui::PanelId::PANEL);
    switch (event) {
    // The order matters: the touch recorder stops first so it appends no row, then the transfer is
    // stopped and quit is requested, settings are saved, and the serial port is flushed for RS232
    // only, before the event loop quits.
    case ui::kEventClose:
        // No touch recorder row may be appended while the program winds down.
        PauseTouchRecorderTimer(*context_);
        access_.StopTransfer();
        access_.RequestQuit();
        SaveSettings(*context_);
        if (state_.linkSettings.commType == base::CommType::Rs232) {
            link_.FlushSerial();
        }
        QCoreApplication::quit();
        break;
    case ui::kEventRightDoubleClick: {
        // Leaving the maximised state comes before the resize. The frame is then centred on the
        // screen's available area, for example 777 by 534 on 1920 by 1040 puts it near (571, 253).
        // Centring is skipped when the window has no screen.
        main->showNormal();
        main->resize(kRestoredWidth, kRestoredHeight);
        if (const QScreen* screen = main->screen()) {
            QRect frame = main->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            main->move(frame.topLeft());
        }
        break;
    }
    case ui::kEventSize:
        // The touch layout filling the window follows its size. A size change redraws the
        // strip chart with all seven traces; the chart does that itself when it is resized.
        ScaleTouchLayout(*context_);
        break;
    default:
        break;
    }
}

} // namespace korvo::app
