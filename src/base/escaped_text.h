#pragma once
// Bytes from outside (a line of a file, a word of a calibration file, the sensor's firmware
// text) quoted in a message. A hostile or broken source must not be able to move a console's
// cursor, change its colours or break a status line, so control characters are written as
// "\xNN", one escape per byte: C0 controls and DEL, the C1 controls in their UTF-8 form
// (U+0080 to U+009F), and single bytes 0x80 to 0x9F that are no part of a UTF-8 character
// (C1 controls for a Latin-1 console). Everything else, printable ASCII, UTF-8 characters and
// single Windows-1252 bytes such as the micro sign 0xB5, stays byte for byte, unless the caller
// asks for such stray bytes to be escaped too.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvo::base {

// What a single byte 0xA0 to 0xFF that is no part of a UTF-8 character becomes.
enum class StrayBytes {
    // A Windows-1252 character, as a sensor's firmware text may carry one (the micro sign).
    Keep,
    // "\xNN": in a word of a file that is ASCII by its format (a number, a marker) such a
    // byte is nothing anyone typed on purpose, and a UTF-8 terminal could not show it.
    Escape,
};

std::string EscapeControlBytes(std::string_view bytes, StrayBytes stray = StrayBytes::Keep);

// A word of a file whose format is ASCII (a number, a marker), quoted for a message: every byte
// that is no printable ASCII or UTF-8 character escaped (StrayBytes::Escape), and a word longer
// than `maxShown` bytes cut with "..." inside the quotes: "\"12a\"", "\"7\\xE900\"".
std::string QuotedFileWord(std::string_view word, std::size_t maxShown = std::string_view::npos);

} // namespace korvo::base
