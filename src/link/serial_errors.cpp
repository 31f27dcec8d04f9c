#include "link/serial_errors.h"

namespace korvo::link {

std::string_view SerialErrorText(int code) {
    switch (code) {
    case -1:
        return "Unknown system error";
    case -2:
        return "Invalid port number";
    case -3:
        return "Port is not open";
    case -4:
        // The zero in "I/0" is how operators have always seen it; kept so nothing that matches
        // on the text breaks.
        return "Unknown I/0 error";
    case -6:
        return "No serial port found";
    case -7:
        return "Cannot open port";
    case -13:
        return "Invalid parameter";
    case -99:
        return "Timeout";
    default:
        return code < 0 ? "RS-232 error!" : "";
    }
}

} // namespace korvo::link
