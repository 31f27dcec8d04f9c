#pragma once
// Looks at a serial device that would not open: the access check and the group that owns it.
#include <QString>
#include <string>

namespace korvo::platform {

// The no-permission text of link/serial_permission.h for `device`, or empty when this user may
// read and write it (then the port failed for another reason, e.g. a lock of another program).
std::string SerialPermissionProblem(const QString& device);

} // namespace korvo::platform
