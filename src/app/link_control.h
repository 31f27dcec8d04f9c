#pragma once
// Opening and closing the way to the sensor: the serial port (by COM number or by an explicit
// device) and the TCP connection to a serial server. Whichever is open carries the link.
#include "app/app_state.h"
#include "app/link_access.h"
#include "app/status_lines.h"
#include "link/open_result.h"
#include "platform/serial_transport.h"
#include "platform/tcp_transport.h"
#include "ui/panel_set.h"

#include <QString>
#include <functional>
#include <string>
#include <string_view>

namespace korvo::app {

class LinkControl {
  public:
    LinkControl(AppState& state, LinkAccess& access, ui::PanelSet& panels, StatusLines& status);
    ~LinkControl();
    LinkControl(const LinkControl&) = delete;
    LinkControl& operator=(const LinkControl&) = delete;

    // The COM port of the settings, or the settings' serial device when one is named. The
    // status text and its cause go to the status places.
    link::OpenResult OpenSerialPort(int comPort, int baudIndex);
    // Connects to the settings' IP address and TCP port.
    link::OpenResult ConnectTcp();
    // The link the settings ask for: TCP, or the serial port.
    link::OpenResult OpenConfiguredLink();

    void CloseSerial();
    void DisconnectTcp();
    void FlushSerial();

    bool SerialOpen() const { return serial_.IsOpen(); }
    int TcpConnected() const { return tcp_.TcpConnected(); }

    // Hands work to the link's owner, to run once no transfer or operation holds the link.
    using RunWhenFree = std::function<void(std::function<void()>)>;
    void SetRunWhenFree(RunWhenFree run) { runWhenFree_ = std::move(run); }

  private:
    void ShowPortIndicator(int comPort);
    void SetIndicatorPlace(const QString& place);
    void ShowLastFailure();
    void ShowOpenResult(const link::OpenResult& result);
    bool SerialGone();
    void ShowDeviceGone();
    void UseTransport(link::ByteTransport* transport, base::CommType type);

    AppState& state_;
    LinkAccess& access_;
    ui::PanelSet& panels_;
    StatusLines& status_;
    platform::SerialTransport serial_;
    platform::TcpTransport tcp_;
    RunWhenFree runWhenFree_;
    QString indicatorPlace_;       // the port's device or the server's address
    std::string openFailureCause_; // why the serial port did not open, when the status lacks it
};

} // namespace korvo::app
