/*
 * Asks whether the calling process may read and write a serial device. Where it may not, it hands
 * the errno and the device's owning group to link::NoPermissionText. On Windows the answer is
 * always empty.
 */
#include "platform/serial_permission_check.h"

#include "link/serial_permission.h"

#include <QFile>
#include <cerrno>

#ifndef Q_OS_WIN
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvo::platform {

#ifdef Q_OS_WIN

std::string SerialPermissionProblem(const QString&) {
    return {}; // Windows has no group that grants COM ports.
}

#else

namespace {

// Empty when stat fails or the group id has no name.
std::string GroupOf(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        return {};
    }
    const struct group* entry = ::getgrgid(info.st_gid);
    return entry != nullptr ? std::string(entry->gr_name) : std::string();
}

} // namespace

std::string SerialPermissionProblem(const QString& device) {
    const QByteArray path = QFile::encodeName(device);
    // Access allowed means no permission problem and an empty result.
    if (::access(path.constData(), R_OK | W_OK) == 0) {
        return {};
    }
    // errno is kept before GroupOf, whose stat and getgrgid calls may change it.
    const int error = errno;
    return link::NoPermissionText(error, device.toStdString(), GroupOf(path));
}

#endif

} // namespace korvo::platform
