#include "soak/panel_driver.h"

#include "app/handlers/recorder_page.h"
#include "params/app_settings.h"
#include "platform/ui_pause.h"
#include "ui/panel_set.h"

#include <QDir>
#include <QPushButton>

namespace korvo::soak {
namespace {

params::AppSettings SoakSettings(bool tcp, int port, const QString& device) {
    params::AppSettings s;
    s.panelX = 100;
    s.panelY = 80;
    s.panelWidth = 777;
    s.panelHeight = 534;
    if (tcp) {
        s.commType = link::CommType::Tcp;
        s.ipAddress = "127.0.0.1";
        s.tcpPort = std::to_string(port);
    } else {
        s.commType = link::CommType::Rs232;
        s.serialDevice = device.toStdString();
    }
    return s;
}

} // namespace

bool PanelDriver::Start(const QString& folder, bool tcp, int port, const QString& device) {
    const QString ini = QDir(folder).filePath(QStringLiteral("DX-MS-Rivev.ini"));
    if (!params::SaveSettings(ini.toStdString(), SoakSettings(tcp, port, device))) {
        return false;
    }
    app_ = std::make_unique<app::Application>(folder, &popups_);
    return app_->Load() && app_->Start() == 1;
}

TransferEnd PanelDriver::RunTransfer() {
    app_->panels().PANEL().BTNRun->click();
    TransferEnd end;
    end.failed = app_->context().access.transferState() == measure::TransferState::Failed;
    end.failure = app_->state().link.LastFailure();
    end.mainStatus = app_->panels().PANEL().statusLine->text();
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
    if (!m.TOGGBTNConnect->isChecked()) {
        m.TOGGBTNConnect->click();
    }
    for (int i = 0; i < attempts; ++i) {
        c.CBTNTryToConnect->click();
        if (m.BTNRun->isEnabled() && c.CBTNAcceptComSetting->isEnabled()) {
            c.CBTNAcceptComSetting->click();
            return true;
        }
        platform::PauseKeepingUiAlive(1.0);
    }
    return false;
}

void PanelDriver::StartRecording(const QString& path) {
    app_->state().recorderFile = path;
    Ui::RecorderPanel& r = app_->panels().RecorderPanel();
    r.NEDITRecSamples->setValue(r.NEDITRecSamples->maximum());
    r.NEDITRecTime->setValue(1.0);
    r.CBTNStartRecord->click();
}

void PanelDriver::StopRecording() {
    app::StopMainRecording(app_->context());
}

long PanelDriver::recorderRowsWritten() {
    const app::MainRecording& recording = app::RecordingOf(app_->context());
    return recording.writer ? static_cast<long>(recording.writer->rowsAppended()) : 0;
}

long PanelDriver::recorderRowsFailed() {
    const app::MainRecording& recording = app::RecordingOf(app_->context());
    return recording.writer ? static_cast<long>(recording.writer->rowsFailed()) : 0;
}

} // namespace korvo::soak
