/*
 * Builds operator-facing text for a failed serial open or TCP connect. For serial, a permission
 * check comes first, then a probe of the device node on non-Windows systems decides between
 * missing, not a serial port, or the error's own text. For TCP, the host and port are prefixed and
 * a time-out outranks the reported error.
 */
#include "platform/open_cause.h"

#include "platform/serial_permission_check.h"

#include <QFile>
#include <cerrno>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvo::platform {

namespace {

// Unknown stands for anything the probe cannot decide, and always on Windows; the caller then
// falls back to the error itself.
enum class NodeKind { Missing, Terminal, Other, Unknown };

// Only looked at after the port refused to open, so opening the node once more to ask it
// cannot disturb a line that works.
NodeKind KindOfNode(const QString& device) {
#ifdef Q_OS_WIN
    Q_UNUSED(device);
    return NodeKind::Unknown;
#else
    const QByteArray path = QFile::encodeName(device);
    struct stat info {};
    // ENOENT and ENOTDIR mean the path is not there; any other stat failure is left undecided.
    if (::stat(path.constData(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? NodeKind::Missing : NodeKind::Unknown;
    }
    if (!S_ISCHR(info.st_mode)) {
        return NodeKind::Other;
    }
    // O_NONBLOCK keeps open() from waiting on modem lines, and O_NOCTTY keeps the port from
    // becoming the process's controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return NodeKind::Unknown;
    }
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal ? NodeKind::Terminal : NodeKind::Other;
#endif
}

} // namespace

std::string SerialOpenCause(const QString& device, QSerialPort::SerialPortError error,
                            const QString& errorString) {
    // A concrete permission reason, such as a missing group, wins over the node probe.
    if (error == QSerialPort::PermissionError) {
        if (std::string problem = SerialPermissionProblem(device); !problem.empty()) {
            return problem;
        }
    }
    const std::string path = device.toStdString();
    switch (KindOfNode(device)) {
    case NodeKind::Missing:
        return path + " does not exist";
    case NodeKind::Other:
        return path + " is not a serial port";
    case NodeKind::Terminal:
    case NodeKind::Unknown:
        break;
    }
    // A terminal node that still reported PermissionError, with no access problem found, is taken
    // as busy or locked.
    if (error == QSerialPort::PermissionError) {
        return path + " is in use by another program or locked";
    }
    return path + ": " + errorString.toStdString();
}

std::string TcpConnectCause(const QString& host, int port, QAbstractSocket::SocketError error,
                            bool timedOut, const QString& errorString) {
    // For example host "fe80::1" with port 502 gives "[fe80::1]:502: ".
    const QString shownHost = host.contains(':') ? "[" + host + "]" : host;
    std::string text = QStringLiteral("%1:%2: ").arg(shownHost).arg(port).toStdString();
    // The caller's own time-out flag counts even when Qt reports another error.
    if (timedOut || error == QAbstractSocket::SocketTimeoutError) {
        return text + "connection timed out (no answer)";
    }
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return text + "connection refused (nothing listens on the port)";
    case QAbstractSocket::HostNotFoundError:
        return text + "host name not resolved";
    case QAbstractSocket::NetworkError:
        // Qt's text is lowercased to sit inside the sentence.
        return text + "no route to the host (" + errorString.toLower().toStdString() + ")";
    default:
        return text + errorString.toStdString();
    }
}

} // namespace korvo::platform
