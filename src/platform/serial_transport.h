#pragma once
// The RS-232 side of the link on QSerialPort: 8N1, no handshake, the chosen baud rate.
#include "link/byte_transport.h"
#include "link/open_result.h"
#include "platform/event_wait.h"
#include "platform/line_error_counters.h"
#include "platform/wake_threshold.h"

#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QString>
#include <string>
#include <vector>

namespace korvo::platform {

// The system's device for COM port N: "COMN" on Windows, "/dev/ttyS(N-1)" elsewhere; empty
// for a number outside 1 to 256.
QString SerialDeviceName(int comPort);

class SerialTransport final : public QObject, public link::ByteTransport {
    Q_OBJECT

  public:
    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    // The status is "RS232 open-com-port: successful!" or the negative error code's text. Any
    // port open before is closed.
    link::OpenResult OpenSerialPort(int comPort, int baudIndex);
    // The same for an explicit device (USB adapter, pseudo-terminal).
    link::OpenResult OpenSerialDevice(const QString& device, int baudIndex);
    // Closes the port and forgets a hang-up not yet taken.
    void Close();
    bool IsOpen() const { return port_.isOpen(); }
    QString DeviceName() const { return port_.portName(); }

    EventWait& Waiter() { return wait_; }

    base::CommType Type() const override { return base::CommType::Rs232; }
    void FlushQueues() override;
    void Write(std::span<const std::uint8_t> bytes) override;
    std::size_t BytesAvailable() override;
    std::size_t Read(std::span<std::uint8_t> into) override;
    void WaitForActivity(double maxSeconds) override;
    void Wake() override { wait_.Wake(); }
    // The terminal's minimum count: a hang-up still wakes at once.
    void ExpectBytes(std::size_t bytes) override { wake_.Set(bytes); }
    std::uint16_t TakeLineStatus() override { return counters_.TakeNewErrors(); }
    // True once after the device hung up (adapter pulled, the other end of a pty closed).
    bool TakePeerClosed() override;

  signals:
    // The device hung up and the port has been closed; bytes it had sent stay readable until
    // the next flush.
    void DeviceGone();

  private:
    // 1, else the serial error code; `cause` gets what the code's text does not say.
    int Open(const QString& device, int baudIndex, std::string& cause, std::string& detail);
    void ClosePort();
    void OnError(QSerialPort::SerialPortError error);
    void OnHangUpNotice();
    void HangUp();

    QSerialPort port_;
    EventWait wait_;
    LineErrorCounters counters_;
    WakeThreshold wake_;
    // A hung-up terminal stays readable with nothing to read: QSerialPort's own notifier then
    // fires without end and reports nothing. This one sees the hang-up itself.
    QSocketNotifier hangUpNotifier_{QSocketNotifier::Exception};
    std::vector<std::uint8_t> leftover_; // what the port held when the device hung up
    bool gone_ = false;
};

} // namespace korvo::platform
