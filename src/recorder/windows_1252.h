#pragma once
// The program's files are single-byte Windows-1252 text (the micro sign is the byte 0xB5);
// what leaves the program as UTF-8 (CSV, messages on a terminal) is converted here.
#include <string>
#include <string_view>

namespace korvo::recorder {

// Every byte becomes one character: ASCII stays, 0xA0 to 0xFF are the Latin-1 characters of
// the same number, 0x80 to 0x9F the Windows-1252 ones (0x80 the euro sign). The five bytes that
// Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters
// of the same number, as web browsers read them, so nothing is lost.
std::string Windows1252ToUtf8(std::string_view bytes);

} // namespace korvo::recorder
