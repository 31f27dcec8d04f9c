#pragma once
// What an operator needs beside a failed open's status text: the status texts are the sensor
// software's own and name neither the device nor the server, and one text covers several
// reasons ("TCP FailedToConnect" for a refused port and for a host without a route).
#include <QAbstractSocket>
#include <QSerialPort>
#include <QString>
#include <string>

namespace korvo::platform {

// The serial device and why it did not open: not there, not a serial port, no permission (the
// text of link/serial_permission.h), else the system's own words.
std::string SerialOpenCause(const QString& device, QSerialPort::SerialPortError error,
                            const QString& errorString);

// "HOST:PORT: " and why the connection did not come about: refused, timed out, no route,
// name not resolved, else the system's own words. An IPv6 host is written in brackets.
std::string TcpConnectCause(const QString& host, int port, QAbstractSocket::SocketError error,
                            bool timedOut, const QString& errorString);

} // namespace korvo::platform
