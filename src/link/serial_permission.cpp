#include "link/serial_permission.h"

#include <cerrno>

namespace korvo::link {

std::string NoPermissionText(int accessErrno, std::string_view device, std::string_view group) {
    if (accessErrno != EACCES && accessErrno != EPERM) {
        return {};
    }
    std::string text = "No permission to open " + std::string(device) + ": ";
    // Membership in root's group would hand out far more than the port; nobody should be told
    // to do that.
    if (group.empty() || group == "root") {
        return text + "the user needs read and write access to it";
    }
    return text + "add the user to group " + std::string(group) + " (then log in again)";
}

} // namespace korvo::link
