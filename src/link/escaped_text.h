#pragma once
// Bytes from outside (a line of a file, a word of a calibration file, the sensor's firmware
// text) quoted in a message. A hostile or broken source must not be able to move a console's
// cursor, change its colours or break a status line, so control characters are written as
// "\xNN", one escape per byte: C0 controls and DEL, the C1 controls in their UTF-8 form
// (U+0080 to U+009F), and single bytes 0x80 to 0x9F that are no part of a UTF-8 character
// (C1 controls for a Latin-1 console). Everything else, printable ASCII, UTF-8 characters and
// single Windows-1252 bytes such as the micro sign 0xB5, stays byte for byte.
#include <string>
#include <string_view>

namespace korvo::link {

std::string EscapeControlBytes(std::string_view bytes);

} // namespace korvo::link
