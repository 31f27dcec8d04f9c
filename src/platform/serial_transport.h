#pragma once
// The RS-232 side of the link on QSerialPort: 8N1, no handshake, the chosen baud rate.
#include "link/byte_transport.h"
#include "link/status_text.h"
#include "platform/event_wait.h"
#include "platform/line_error_counters.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

namespace korvo::platform {

// The system's device for COM port N: "COMN" on Windows, "/dev/ttyS(N-1)" elsewhere; empty
// for a number outside 1 to 256.
QString SerialDeviceName(int comPort);

class SerialTransport final : public QObject, public link::ByteTransport {
    Q_OBJECT

  public:
    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    // 1 on success, else the negative serial error code; `status` gets
    // "RS232 open-com-port: successful!" or the code's text. Any port open before is closed.
    int OpenSerialPort(int comPort, int baudIndex, link::StatusText& status);
    // The same for an explicit device (USB adapter, pseudo-terminal).
    int OpenSerialDevice(const QString& device, int baudIndex, link::StatusText& status);
    void Close();
    bool IsOpen() const { return port_.isOpen(); }
    QString DeviceName() const { return port_.portName(); }

    EventWait& Waiter() { return wait_; }

    link::CommType Type() const override { return link::CommType::Rs232; }
    void FlushQueues() override;
    void Write(std::span<const std::uint8_t> bytes) override;
    std::size_t BytesAvailable() override;
    std::size_t Read(std::span<std::uint8_t> into) override;
    void WaitForActivity(double maxSeconds) override;
    void Wake() override { wait_.Wake(); }
    std::uint16_t TakeLineStatus() override { return counters_.TakeNewErrors(); }
    bool TakePeerClosed() override { return false; }

  private:
    int Open(const QString& device, int baudIndex);
    void OnError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    EventWait wait_;
    LineErrorCounters counters_;
};

} // namespace korvo::platform
