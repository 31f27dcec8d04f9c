#pragma once
// The UTF-8 byte-order mark that some editors put before the first line of a text file. A
// reader that quotes the start of such a file names the mark instead: its three bytes show as
// nothing on a UTF-8 terminal and as "ï»¿" wherever they are read as Windows-1252.
#include <string_view>

namespace korvo::params {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace korvo::params
