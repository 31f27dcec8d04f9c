/*
 * Client side of the TCP link: each readyRead moves the socket's bytes into pending_ and wakes
 * wait_, and Read and BytesAvailable work only on pending_. Connect waits on the same EventWait
 * until the socket is connected, has failed, or the deadline passes. pending_ takes at most
 * kStoreLimit bytes per exchange; FlushQueues and Disconnect start a new count. A close by the
 * server stores the last bytes and raises peerClosed_, which TakePeerClosed reports once.
 */
#include "platform/tcp_transport.h"

#include "link/tcp_errors.h"
#include "platform/native_error_codes.h"
#include "platform/open_cause.h"

#include <QDeadlineTimer>
#include <algorithm>

namespace korvo::platform {

TcpTransport::TcpTransport(QObject* parent) : QObject(parent) {
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        StoreArrivedBytes();
        wait_.Wake();
    });
    connect(&socket_, &QTcpSocket::connected, &wait_, &EventWait::Wake);
    connect(&socket_, &QTcpSocket::errorOccurred, &wait_, &EventWait::Wake);
    connect(&socket_, &QTcpSocket::disconnected, this, &TcpTransport::OnDisconnected);
}

TcpTransport::~TcpTransport() {
    // Removes the socket's connections to this object, so the abort in Disconnect does not run
    // OnDisconnected or the readyRead handler while this object is being destroyed.
    socket_.disconnect(this);
    Disconnect();
}

link::OpenResult TcpTransport::ConnectTcp(const QString& host, int port) {
    // Clears the previous connection's state and bytes before the new attempt.
    Disconnect();
    link::OpenResult result;
    const int code = Connect(host, port, result.detail);
    connected_ = code == 1;
    result.opened = connected_;
    result.errorCode = connected_ ? 0 : code;
    result.status = connected_ ? link::kTcpConnectOkText : link::TcpErrorText(code);
    return result;
}

bool TcpTransport::SendsWithoutDelay() {
    return socket_.socketOption(QAbstractSocket::LowDelayOption).toInt() == 1;
}

int TcpTransport::Connect(const QString& host, int port, std::string& detail) {
    // An empty host or a port outside 0 to 65535 is refused with -9 before any connection attempt.
    if (host.isEmpty() || port < 0 || port > 65535) {
        return -9;
    }
    socket_.connectToHost(host, static_cast<quint16>(port));
    const QDeadlineTimer deadline(kConnectTimeoutMs, Qt::PreciseTimer);
    // Each wait ends early when the socket connects or fails, because those signals wake wait_.
    while (socket_.state() != QAbstractSocket::ConnectedState &&
           socket_.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        wait_.Wait(static_cast<double>(deadline.remainingTime()) / 1000.0);
    }
    if (socket_.state() == QAbstractSocket::ConnectedState) {
        // Only a connected socket takes the option; set before, it is dropped. Each request is
        // one small write, and Nagle's delay would hold it back for the previous reply's ACK.
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        wake_.Start(WakeThreshold::Kind::Socket,
                    static_cast<long long>(socket_.socketDescriptor()));
        return 1;
    }
    // A socket still connecting when the deadline passes counts as a time-out (-11); any other
    // failure takes its code from the socket's error.
    const bool timedOut = socket_.state() != QAbstractSocket::UnconnectedState;
    const int code = timedOut ? -11 : TcpErrorCode(socket_.error());
    detail = TcpConnectCause(host, port, socket_.error(), timedOut, socket_.errorString());
    // Resets the socket, so the next attempt starts from the unconnected state.
    socket_.abort();
    return code;
}

void TcpTransport::Disconnect() {
    connected_ = false;
    peerClosed_ = false;
    wake_.Start(WakeThreshold::Kind::Socket, -1);
    socket_.abort();
    pending_.clear();
    storedThisExchange_ = 0;
}

void TcpTransport::OnDisconnected() {
    // abort() of our own Disconnect() has cleared connected_ before this arrives.
    if (connected_) {
        // Bytes that came with the server's close are kept and stay readable.
        StoreArrivedBytes();
        connected_ = false;
        peerClosed_ = true;
        wait_.Wake();
    }
}

bool TcpTransport::TakePeerClosed() {
    const bool closed = peerClosed_;
    peerClosed_ = false;
    return closed;
}

void TcpTransport::StoreArrivedBytes() {
    const QByteArray arrived = socket_.readAll();
    // Example: with 1500 bytes stored, 1000 arriving leave room for 548 and the rest are dropped;
    // after 2048, nothing more is kept until the next flush. readAll drains the socket either way.
    const std::size_t room = kStoreLimit - storedThisExchange_;
    const auto keep = std::min(room, static_cast<std::size_t>(arrived.size()));
    pending_.insert(pending_.end(), arrived.begin(), arrived.begin() + keep);
    storedThisExchange_ += keep;
}

void TcpTransport::FlushQueues() {
    // Discards whatever the socket still buffers; resetting the count opens a new exchange with
    // the full kStoreLimit.
    socket_.readAll();
    pending_.clear();
    storedThisExchange_ = 0;
}

void TcpTransport::Write(std::span<const std::uint8_t> bytes) {
    // Only a connected socket is written to; the result of a write is not returned.
    if (!connected_ || bytes.empty()) {
        return;
    }
    socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket_.flush();
    if (socket_.bytesToWrite() > 0) {
        socket_.waitForBytesWritten(kWriteTimeoutMs);
    }
}

std::size_t TcpTransport::Read(std::span<std::uint8_t> into) {
    // Reads come only from pending_; bytes reach it through StoreArrivedBytes.
    const std::size_t n = std::min(into.size(), pending_.size());
    std::copy_n(pending_.begin(), n, into.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

} // namespace korvo::platform
