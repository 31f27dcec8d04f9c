#pragma once
// A serial device the user has no rights to is the most common first-day failure on Linux; the
// status text ("Cannot open port") does not say what to do, this does.
#include <string>
#include <string_view>

namespace korvo::link {

// The operator's words for a device that could not be opened, from the errno of the access
// check and the name of the device's group: "No permission to open /dev/ttyUSB0: add the user
// to group dialout (then log in again)". Empty when the errno is no lack of rights. Without a
// group to name (unknown, or root's own) it says that the user needs read and write access.
std::string NoPermissionText(int accessErrno, std::string_view device, std::string_view group);

} // namespace korvo::link
