#include "app/link_control.h"

#include "link/failure_cause.h"
#include "ui_PANEL.h"

#include <QLabel>
#include <QStringList>

namespace korvo::app {

LinkControl::LinkControl(AppState& state, ui::PanelSet& panels, StatusLines& status)
    : state_(state), panels_(panels), status_(status) {
    QObject::connect(&serial_, &platform::SerialTransport::DeviceGone, &serial_,
                     [this] { ShowDeviceGone(); });
    state_.link.SetFailureListener([this] { ShowLastFailure(); });
}

LinkControl::~LinkControl() {
    state_.link.SetFailureListener(nullptr);
}

void LinkControl::SetIndicatorPlace(const QString& place) {
    indicatorPlace_ = place;
    ShowLastFailure();
}

// The status texts are the sensor's own and several causes share one; the indicator beside
// them tells which it was, until the link is opened again.
void LinkControl::ShowLastFailure() {
    QLabel* indicator = panels_.PANEL().comPortIndicator;
    if (indicator == nullptr) {
        return; // the panels are not loaded yet
    }
    const link::LinkFailure& failure = state_.link.LastFailure();
    QString cause;
    if (!openFailureCause_.empty()) {
        cause = QString::fromStdString(openFailureCause_);
    } else if (failure.cause != link::FailureCause::None) {
        cause = QStringLiteral("Last link failure: ") +
                QString::fromStdString(link::DescribeFailureOfOrder(failure));
    }
    QStringList tip{indicatorPlace_, cause};
    tip.removeAll(QString());
    indicator->setToolTip(tip.join(QLatin1Char('\n')));
    indicator->setAccessibleDescription(cause);
}

bool LinkControl::SerialGone() {
    // False once another port or connection is in use.
    return state_.link.transport() == &serial_ && state_.link.PollPeerClosed();
}

void LinkControl::ShowDeviceGone() {
    if (!SerialGone()) {
        return;
    }
    // A transfer or an operation ends on the hang-up with its own failure text; the reason
    // follows once the link is free, so that it is what stays on the status lines.
    auto show = [this] {
        if (SerialGone()) {
            state_.link.Status().Set(link::kDeviceGoneText);
            status_.ShowAll(state_.link.Status().str());
        }
    };
    if (runWhenFree_) {
        runWhenFree_(show);
    } else {
        show();
    }
}

void LinkControl::UseTransport(link::ByteTransport* transport, base::CommType type) {
    state_.link.Attach(transport);
    state_.link.SetCommType(type);
}

void LinkControl::ShowPortIndicator(int comPort) {
    QLabel* indicator = panels_.PANEL().comPortIndicator;
    if (state_.serialDevice.empty()) {
        indicator->setText(QStringLiteral("COM %1").arg(comPort));
        SetIndicatorPlace(platform::SerialDeviceName(comPort));
    } else {
        const QString device = QString::fromStdString(state_.serialDevice);
        indicator->setText(device.section(QLatin1Char('/'), -1));
        SetIndicatorPlace(device);
    }
}

int LinkControl::OpenSerialPort(int comPort, int baudIndex) {
    ShowPortIndicator(comPort);
    link::StatusText& text = state_.link.Status();
    const int result = state_.serialDevice.empty()
                           ? serial_.OpenSerialPort(comPort, baudIndex, text)
                           : serial_.OpenSerialDevice(QString::fromStdString(state_.serialDevice),
                                                      baudIndex, text);
    if (result == 1) {
        UseTransport(&serial_, base::CommType::Rs232);
    } else if (state_.link.transport() == &serial_) {
        UseTransport(nullptr, base::CommType::Rs232);
    }
    status_.ShowAll(text.str());
    ShowOpenFailureCause(text.str(), serial_.OpenFailureCause());
    return result;
}

// The status text stays as the sensor software has always said it; the cause follows it on the
// status lines, on its own line in the connection boxes and on the port indicator.
void LinkControl::ShowOpenFailureCause(std::string_view status, const std::string& cause) {
    openFailureCause_ = cause;
    ShowLastFailure();
    if (cause.empty()) {
        return;
    }
    const std::string line = std::string(status) + " - " + cause;
    status_.ShowMain(line);
    status_.ShowTouch(line);
    status_.ShowConnectBox(cause);
    status_.ShowTouchConnectBox(cause);
}

int LinkControl::ConnectTcp() {
    const link::LinkSettings& s = state_.linkSettings;
    QLabel* indicator = panels_.PANEL().comPortIndicator;
    indicator->setText(QStringLiteral("TCP"));
    openFailureCause_.clear();
    SetIndicatorPlace(
        QStringLiteral("%1:%2").arg(QString::fromStdString(s.ipAddress)).arg(s.TcpPortNumber()));
    const int connected = tcp_.ConnectTcp(QString::fromStdString(s.ipAddress), s.TcpPortNumber(),
                                          state_.link.Status());
    UseTransport(connected == 1 ? &tcp_ : nullptr, base::CommType::Tcp);
    status_.ShowAll(state_.link.Status().str());
    return connected;
}

int LinkControl::OpenConfiguredLink() {
    const link::LinkSettings& s = state_.linkSettings;
    if (s.commType == base::CommType::Tcp) {
        return ConnectTcp();
    }
    return OpenSerialPort(s.comPort, s.baudIndex);
}

void LinkControl::CloseSerial() {
    serial_.Close();
    if (state_.link.transport() == &serial_) {
        state_.link.Attach(nullptr);
    }
}

void LinkControl::DisconnectTcp() {
    tcp_.Disconnect();
    if (state_.link.transport() == &tcp_) {
        state_.link.Attach(nullptr);
    }
}

void LinkControl::FlushSerial() {
    serial_.FlushQueues();
}

} // namespace korvo::app
