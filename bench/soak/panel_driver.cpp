/*
 * Works the application offscreen through its own widgets: Start writes a settings file into the
 * folder and then creates and loads the application there, and every other method reaches the
 * panels through app_, so Start comes first. RunTransfer and RunRecording click a START button
 * and, once the click returns, build a TransferEnd from the transfer state, the link's last
 * failure and the main status line. The link's failure count, read before the click and again
 * after, shows a failed start that ran no exchange. Reconnect clicks through the connection dialog
 * until the panel can measure.
 */
#include "soak/panel_driver.h"

#include "app/handlers/recorder_page.h"
#include "params/app_settings.h"
#include "platform/ui_pause.h"
#include "recorder/recording_end.h"
#include "ui/panel_set.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_RecorderPanel.h"

#include <QDir>
#include <QPushButton>

namespace korvo::soak {
namespace {

params::AppSettings SoakSettings(bool tcp, int port, const QString& device) {
    // Fixed panel geometry, and either TCP to loopback on `port` or RS232 on `device`; the other
    // transport's fields keep their defaults.
    params::AppSettings s;
    s.panelX = 100;
    s.panelY = 80;
    s.panelWidth = 777;
    s.panelHeight = 534;
    if (tcp) {
        s.commType = base::CommType::Tcp;
        s.ipAddress = "127.0.0.1";
        s.tcpPort = std::to_string(port);
    } else {
        s.commType = base::CommType::Rs232;
        s.serialDevice = device.toStdString();
    }
    return s;
}

} // namespace

bool PanelDriver::Start(const QString& folder, bool tcp, int port, const QString& device) {
    const QString ini = QDir(folder).filePath(QStringLiteral("DX-MS-Rivev.ini"));
    // The settings are saved before the Application for the same folder is created, so they exist
    // by the time Load runs.
    if (!params::SaveSettings(ini.toStdString(), SoakSettings(tcp, port, device))) {
        return false;
    }
    app_ = std::make_unique<app::Application>(folder, &popups_);
    // True only if the settings were saved, Load succeeded and Start reports Ready.
    return app_->Load() && app_->Start().Ready();
}

std::uint64_t PanelDriver::LinkFailures() const {
    return app_->context().access.Link().FailureCount();
}

TransferEnd PanelDriver::Ended(std::uint64_t failuresBefore) {
    TransferEnd end;
    end.failed = app_->context().access.transferState() == measure::TransferState::Failed;
    // With 3 failures before the click and still 3 after, a failed state means no exchange ran and
    // `failure` is the older one.
    end.ranNothing = end.failed && LinkFailures() == failuresBefore;
    end.failure = app_->context().access.Link().LastFailure();
    end.mainStatus = app_->panels().PANEL().statusLine->text();
    return end;
}

TransferEnd PanelDriver::RunTransfer() {
    QPushButton* start = app_->panels().PANEL().BTNRun;
    // A dimmed button is not clicked; the result has only started set to false.
    if (!start->isEnabled()) {
        TransferEnd refused;
        refused.started = false;
        return refused;
    }
    const std::uint64_t failuresBefore = LinkFailures();
    start->click();
    TransferEnd end = Ended(failuresBefore);
    end.expectedFailureStatus = QStringLiteral("Timeout RS232 Line!");
    return end;
}

TransferEnd PanelDriver::RunRecording(const QString& path) {
    app_->state().recorder.file = path;
    Ui::RecorderPanel& r = app_->panels().RecorderPanel();
    // Samples at their maximum, so the recording ends by the failure or STOP rather than by its
    // count.
    r.NEDITRecSamples->setValue(r.NEDITRecSamples->maximum());
    r.NEDITRecTime->setValue(0.2);
    // STOP first: after a failed transfer the recorder's start waits for it.
    app_->panels().PANEL().BTNStop->click();
    if (!r.CBTNStartRecord->isEnabled()) {
        TransferEnd refused;
        refused.started = false;
        return refused;
    }
    const std::uint64_t failuresBefore = LinkFailures();
    r.CBTNStartRecord->click();
    TransferEnd end = Ended(failuresBefore);
    const app::MainRecording& recording = app::RecordingOf(app_->context());
    // The writer's counts are added to the totals across every recording.
    const recorder::RecordedRows rows = recorder::RecordedRowsOf(recording.writer);
    rowsWritten_ += static_cast<long>(rows.written);
    rowsFailed_ += static_cast<long>(rows.failed);
    // The status expected after a failure is the timeout text followed by the closing text of a
    // stopped recording with this run's written and failed counts.
    end.expectedFailureStatus = QStringLiteral("Timeout RS232 Line! ") +
                                QString::fromStdString(recorder::RecordingClosingText(
                                    recorder::RecordingEnd::Stopped, rows.written, rows.failed));
    return end;
}

void PanelDriver::Stop() {
    app_->panels().PANEL().BTNStop->click();
}

bool PanelDriver::TransferRunning() {
    return app_->context().access.TransferRunning();
}

bool PanelDriver::Reconnect(int attempts) {
    Ui::PANEL& m = app_->panels().PANEL();
    Ui::ConnectPanel& c = app_->panels().ConnectPanel();
    // The toggle is clicked only when not already checked; clicking it when checked would toggle
    // the dialog off.
    if (!m.TOGGBTNConnect->isChecked()) {
        m.TOGGBTNConnect->click();
    }
    for (int i = 0; i < attempts; ++i) {
        c.CBTNTryToConnect->click();
        // Success needs both Run and Accept enabled; Accept is then clicked and no further tries
        // are made.
        if (m.BTNRun->isEnabled() && c.CBTNAcceptComSetting->isEnabled()) {
            c.CBTNAcceptComSetting->click();
            return true;
        }
        // Keeps the UI running for a second between tries, so `attempts` tries take about that
        // many seconds.
        platform::PauseKeepingUiAlive(1.0);
    }
    return false;
}

} // namespace korvo::soak
