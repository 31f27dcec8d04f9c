#pragma once
// Qt's serial and socket failures mapped onto the error codes the status texts are keyed by
// (the codes of the original RS-232 and TCP libraries).
#include <QAbstractSocket>
#include <QSerialPort>

namespace korvo::platform {

// Serial codes used here:
//  -3 port is not open        NotOpenError
//  -4 unknown I/O error       Read/Write/ResourceError (device gone, I/O failed)
//  -6 no serial port found    DeviceNotFoundError (no device of that name)
//  -7 cannot open port        PermissionError (also a port locked by another program),
//                             OpenError (already open)
// -13 invalid parameter       UnsupportedOperationError (e.g. a baud rate the port refuses)
// -99 time-out                TimeoutError
//  -1 unknown system error    everything else
int SerialErrorCode(QSerialPort::SerialPortError error);

// TCP codes used here:
//  -2 unable to establish     HostNotFoundError (no address to try at all)
//  -4 failed to connect       refused, network/host unreachable, proxy refused
//  -9 invalid parameter       unsupported operation (e.g. an address family not available)
// -10 out of memory           SocketResourceError (no socket could be created)
// -11 time-out                SocketTimeoutError, ProxyConnectionTimeoutError
// -13 general I/O error       SocketAccessError, address errors, everything else
// -14 connection closed       the server closed while connecting
int TcpErrorCode(QAbstractSocket::SocketError error);

} // namespace korvo::platform
