#include "app/link_control.h"

#include "link/failure_cause.h"
#include "ui_PANEL.h"

#include <QLabel>
#include <QStringList>

namespace korvo::app {

LinkControl::LinkControl(AppState& state, LinkAccess& access, ui::PanelSet& panels,
                         StatusLines& status)
    : state_(state), access_(access), panels_(panels), status_(status) {
    QObject::connect(&serial_, &platform::SerialTransport::DeviceGone, &serial_,
                     [this] { ShowDeviceGone(); });
    access_.SetFailureListener([this] { ShowLastFailure(); });
}

LinkControl::~LinkControl() {
    access_.SetFailureListener(nullptr);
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
    const link::LinkFailure& failure = access_.Link().LastFailure();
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
    return access_.Link().transport() == &serial_ && access_.PollPeerClosed();
}

void LinkControl::ShowDeviceGone() {
    if (!SerialGone()) {
        return;
    }
    // A transfer or an operation ends on the hang-up with its own failure text; the reason
    // follows once the link is free, so that it is what stays on the status lines.
    auto show = [this] {
        if (SerialGone()) {
            access_.Status().Set(link::kDeviceGoneText);
            status_.ShowAll(access_.Status().str());
        }
    };
    if (runWhenFree_) {
        runWhenFree_(show);
    } else {
        show();
    }
}

void LinkControl::UseTransport(link::ByteTransport* transport, base::CommType type) {
    access_.Attach(transport, type);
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

link::OpenResult LinkControl::OpenSerialPort(int comPort, int baudIndex) {
    ShowPortIndicator(comPort);
    const link::OpenResult result =
        state_.serialDevice.empty()
            ? serial_.OpenSerialPort(comPort, baudIndex)
            : serial_.OpenSerialDevice(QString::fromStdString(state_.serialDevice), baudIndex);
    if (result.opened) {
        UseTransport(&serial_, base::CommType::Rs232);
    } else if (access_.Link().transport() == &serial_) {
        UseTransport(nullptr, base::CommType::Rs232);
    }
    ShowOpenResult(result);
    return result;
}

// The status text stays as the sensor software has always said it; the cause follows it on the
// status lines, on its own line in the connection boxes and on the port indicator.
void LinkControl::ShowOpenResult(const link::OpenResult& result) {
    access_.Status().Set(result.status);
    status_.ShowAll(result.status);
    // The port indicator names what failed even where the status lines say no more.
    openFailureCause_ = result.cause.empty() ? result.detail : result.cause;
    ShowLastFailure();
    if (result.cause.empty()) {
        return;
    }
    std::string line = result.status;
    line.append(" - ").append(result.cause);
    status_.ShowMain(line);
    status_.ShowTouch(line);
    status_.ShowConnectBox(result.cause);
    status_.ShowTouchConnectBox(result.cause);
}

link::OpenResult LinkControl::ConnectTcp() {
    const link::LinkSettings& s = state_.linkSettings;
    QLabel* indicator = panels_.PANEL().comPortIndicator;
    indicator->setText(QStringLiteral("TCP"));
    SetIndicatorPlace(
        QStringLiteral("%1:%2").arg(QString::fromStdString(s.ipAddress)).arg(s.TcpPortNumber()));
    const link::OpenResult result =
        tcp_.ConnectTcp(QString::fromStdString(s.ipAddress), s.TcpPortNumber());
    UseTransport(result.opened ? &tcp_ : nullptr, base::CommType::Tcp);
    ShowOpenResult(result);
    return result;
}

link::OpenResult LinkControl::OpenConfiguredLink() {
    const link::LinkSettings& s = state_.linkSettings;
    if (s.commType == base::CommType::Tcp) {
        return ConnectTcp();
    }
    return OpenSerialPort(s.comPort, s.baudIndex);
}

void LinkControl::CloseSerial() {
    serial_.Close();
    if (access_.Link().transport() == &serial_) {
        access_.Detach();
    }
}

void LinkControl::DisconnectTcp() {
    tcp_.Disconnect();
    if (access_.Link().transport() == &tcp_) {
        access_.Detach();
    }
}

void LinkControl::FlushSerial() {
    serial_.FlushQueues();
}

} // namespace korvo::app
