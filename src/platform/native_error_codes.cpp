/*
 * Maps Qt serial and socket error enums onto fixed integer codes, each through a single switch.
 */
#include "platform/native_error_codes.h"

namespace korvo::platform {

int SerialErrorCode(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
        // NoError gives the positive 1, not a negative code.
        return 1;
    case QSerialPort::NotOpenError:
        return -3;
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        return -4;
    case QSerialPort::DeviceNotFoundError:
        return -6;
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return -7;
    case QSerialPort::UnsupportedOperationError:
        return -13;
    case QSerialPort::TimeoutError:
        return -99;
    case QSerialPort::UnknownError:
        // UnknownError and any value not listed leave the switch and give -1.
        break;
    }
    return -1;
}

int TcpErrorCode(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return -2;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyNotFoundError:
        return -4;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return -9;
    case QAbstractSocket::SocketResourceError:
        return -10;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return -11;
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::ProxyConnectionClosedError:
        return -14;
    // Every socket error not named above, such as SocketAccessError, gives -13.
    default:
        return -13;
    }
}

} // namespace korvo::platform
