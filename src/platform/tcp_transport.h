#pragma once
// The TCP side of the link on QTcpSocket: a client of a serial-to-Ethernet server that passes
// the frames through to the sensor electronics.
#include "link/byte_transport.h"
#include "link/open_result.h"
#include "platform/event_wait.h"
#include "platform/wake_threshold.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <string>
#include <vector>

namespace korvo::platform {

class TcpTransport final : public QObject, public link::ByteTransport {
    Q_OBJECT

  public:
    // Bytes kept per exchange, the size of the link's receive buffer; more are dropped.
    static constexpr std::size_t kStoreLimit = 2048;
    static constexpr int kConnectTimeoutMs = 4000;
    static constexpr int kWriteTimeoutMs = 2000;

    explicit TcpTransport(QObject* parent = nullptr);
    ~TcpTransport() override;

    // Drops an existing connection first, then connects within the time-out while the
    // interface keeps running. The status is "TCP-server-connect successfully!" or the text of
    // the TCP error code.
    link::OpenResult ConnectTcp(const QString& host, int port);
    void Disconnect();
    int TcpConnected() const { return connected_ ? 1 : 0; }
    // The connected socket sends each request at once instead of waiting for more bytes
    // (Nagle's delay off), as the socket itself reports it.
    bool SendsWithoutDelay();

    EventWait& Waiter() { return wait_; }

    base::CommType Type() const override { return base::CommType::Tcp; }
    void FlushQueues() override;
    void Write(std::span<const std::uint8_t> bytes) override;
    std::size_t BytesAvailable() override { return pending_.size(); }
    std::size_t Read(std::span<std::uint8_t> into) override;
    void WaitForActivity(double maxSeconds) override { wait_.Wait(maxSeconds); }
    void Wake() override { wait_.Wake(); }
    // The socket's low-water mark: the server's close still wakes at once.
    void ExpectBytes(std::size_t bytes) override { wake_.Set(bytes); }
    std::uint16_t TakeLineStatus() override { return 0; }
    bool TakePeerClosed() override;

  private:
    int Connect(const QString& host, int port, std::string& detail);
    void StoreArrivedBytes();
    void OnDisconnected();

    QTcpSocket socket_;
    EventWait wait_;
    WakeThreshold wake_;
    std::vector<std::uint8_t> pending_;
    std::size_t storedThisExchange_ = 0;
    bool connected_ = false;
    bool peerClosed_ = false;
};

} // namespace korvo::platform
