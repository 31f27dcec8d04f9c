/*
 * Opens one serial device at a time on QSerialPort and serves it as the link's byte transport. A
 * hang-up reaches HangUp either through the port's ResourceError or, on Unix, through a separate
 * exception notifier on the port's descriptor. HangUp saves what the port still held in leftover_,
 * closes the port and raises gone_, so Read and BytesAvailable then serve leftover_ until
 * FlushQueues or Close. The wake threshold and the line error counters are started with the
 * descriptor on open and released with -1 before the port closes.
 */
#include "platform/serial_transport.h"

#include "link/baud_rate.h"
#include "link/link_settings.h"
#include "link/serial_errors.h"
#include "platform/native_error_codes.h"
#include "platform/open_cause.h"
#include "platform/serial_permission_check.h"

#include <algorithm>
#include <utility>

#if defined(Q_OS_UNIX)
#include <poll.h>
#endif

namespace korvo::platform {

namespace {
// The port's read/write time-out: a write that cannot drain within it is abandoned, and the
// missing reply then reports the failure.
constexpr int kPortTimeoutMs = 1500;
} // namespace

// Only numbers from link::kFirstComPort to link::kLastComPort get a name; for example, 3 gives
// "COM3" on Windows and "/dev/ttyS2" elsewhere.
QString SerialDeviceName(int comPort) {
    if (comPort < link::kFirstComPort || comPort > link::kLastComPort) {
        return {};
    }
#if defined(Q_OS_WIN)
    return QStringLiteral("COM%1").arg(comPort);
#else
    return QStringLiteral("/dev/ttyS%1").arg(comPort - 1);
#endif
}

SerialTransport::SerialTransport(QObject* parent) : QObject(parent) {
    wait_.Watch(&port_);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialTransport::OnError);
    // The notifier has no descriptor until a port opens, so it stays off until then.
    hangUpNotifier_.setEnabled(false);
    connect(&hangUpNotifier_, &QSocketNotifier::activated, this, &SerialTransport::OnHangUpNotice);
}

SerialTransport::~SerialTransport() {
    Close();
}

link::OpenResult SerialTransport::OpenSerialPort(int comPort, int baudIndex) {
    // An empty name is the invalid port number.
    return OpenSerialDevice(SerialDeviceName(comPort), baudIndex);
}

link::OpenResult SerialTransport::OpenSerialDevice(const QString& device, int baudIndex) {
    link::OpenResult result;
    // An empty name never reaches Open and reports code -2; only the code 1 counts as opened.
    const int code = device.isEmpty() ? -2 : Open(device, baudIndex, result.cause, result.detail);
    result.opened = code == 1;
    result.errorCode = result.opened ? 0 : code;
    result.status = result.opened ? link::kSerialOpenOkText : link::SerialErrorText(code);
    return result;
}

int SerialTransport::Open(const QString& device, int baudIndex, std::string& cause,
                          std::string& detail) {
    // Closing first also clears leftover_ and gone_, so nothing from a previous port is read or
    // reported as a hang-up of this one.
    Close();
    port_.setPortName(device);
    port_.setBaudRate(static_cast<qint32>(link::BaudRateForIndex(baudIndex)));
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        // Error and text are taken before clearError, which resets them; the permission check runs
        // only for a PermissionError, while `detail` is filled for every failure.
        const QSerialPort::SerialPortError error = port_.error();
        const QString errorText = port_.errorString();
        port_.clearError();
        if (error == QSerialPort::PermissionError) {
            cause = SerialPermissionProblem(device);
        }
        detail = SerialOpenCause(device, error, errorText);
        return SerialErrorCode(error);
    }
    // Settings a pseudo-terminal refuses (DTR/RTS) raise errors that do not matter here.
    port_.clearError();
    // Drops anything queued before the open, including bytes kept from an earlier hang-up.
    FlushQueues();
    counters_.Start(static_cast<long long>(port_.handle()));
    wake_.Start(WakeThreshold::Kind::Terminal, static_cast<long long>(port_.handle()));
#if defined(Q_OS_UNIX)
    hangUpNotifier_.setSocket(static_cast<qintptr>(port_.handle()));
    hangUpNotifier_.setEnabled(true);
#endif
    return 1;
}

void SerialTransport::Close() {
    ClosePort();
    leftover_.clear();
    gone_ = false;
}

void SerialTransport::ClosePort() {
    // The notifier must let go of the descriptor before the port closes it.
    hangUpNotifier_.setEnabled(false);
    // Released with -1 before close(), so the threshold is not set on a descriptor the port has
    // already closed.
    wake_.Start(WakeThreshold::Kind::Terminal, -1);
    if (port_.isOpen()) {
        port_.close();
    }
    counters_.Start(-1);
}

// HangUp closes the port, so later ResourceError signals fail the isOpen check and do not hang up
// twice.
void SerialTransport::OnError(QSerialPort::SerialPortError error) {
    // A vanished device (unplugged adapter, simulator gone from the pty) keeps signalling.
    if (error == QSerialPort::ResourceError && port_.isOpen()) {
        HangUp();
    }
}

void SerialTransport::OnHangUpNotice() {
#if defined(Q_OS_UNIX)
    // Only a hang-up or an error ends the port; anything else the notifier saw is no reason.
    pollfd state{static_cast<int>(port_.handle()), 0, 0};
    if (port_.isOpen() && ::poll(&state, 1, 0) == 1 &&
        (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        HangUp();
    }
#endif
}

void SerialTransport::HangUp() {
    // A reply that came whole before the hang-up still counts.
    const QByteArray rest = port_.readAll();
    leftover_.insert(leftover_.end(), rest.begin(), rest.end());
    ClosePort();
    gone_ = true;
    // Wakes a caller in WaitForActivity so that it sees the hang-up at once instead of waiting out
    // its time-out.
    wait_.Wake();
    emit DeviceGone();
}

bool SerialTransport::TakePeerClosed() {
    // Returns true only on the first call after a hang-up, because the flag is reset as it is
    // read.
    return std::exchange(gone_, false);
}

void SerialTransport::FlushQueues() {
    if (port_.isOpen()) {
        port_.clear(QSerialPort::AllDirections);
    }
    leftover_.clear();
}

// Nothing is sent while the port is closed; a write that has not drained within kPortTimeoutMs is
// left, and no result is returned.
void SerialTransport::Write(std::span<const std::uint8_t> bytes) {
    if (!port_.isOpen() || bytes.empty()) {
        return;
    }
    port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    port_.flush();
    if (port_.bytesToWrite() > 0) {
        port_.waitForBytesWritten(kPortTimeoutMs);
    }
}

std::size_t SerialTransport::BytesAvailable() {
    // Once the port is closed, only the bytes saved at the hang-up count.
    return port_.isOpen() ? static_cast<std::size_t>(port_.bytesAvailable()) : leftover_.size();
}

std::size_t SerialTransport::Read(std::span<std::uint8_t> into) {
    // A closed port serves the front of leftover_ and removes what it hands out; for example, 10
    // saved bytes read into 4 leave 6.
    if (!port_.isOpen()) {
        const std::size_t n = std::min(into.size(), leftover_.size());
        std::copy_n(leftover_.begin(), n, into.begin());
        leftover_.erase(leftover_.begin(), leftover_.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    if (into.empty()) {
        return 0;
    }
    const qint64 n =
        port_.read(reinterpret_cast<char*>(into.data()), static_cast<qint64>(into.size()));
    // A negative result from QSerialPort is reported as 0 bytes read.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void SerialTransport::WaitForActivity(double maxSeconds) {
    wait_.Wait(maxSeconds);
}

} // namespace korvo::platform
