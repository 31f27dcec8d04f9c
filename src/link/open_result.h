#pragma once
// What opening the way to the sensor ended with: the serial port, or the connection to a serial
// server. The status text is the sensor software's own and several causes share one; the cause
// says in the operator's words what the text does not (no right to the device), else it is
// empty.
#include <string>

namespace korvo::link {

struct OpenResult {
    bool opened = false;
    // The serial or TCP error code whose text `status` is; 0 when opened.
    int errorCode = 0;
    std::string status;
    std::string cause;
    // What failed, by name, when it did not open: the device path (missing, not a serial port)
    // or host:port and why. Shown where a line of its own has room (korvo-ctl's cause line, the
    // panel's port indicator), never appended to the status texts.
    std::string detail;
};

} // namespace korvo::link
