#pragma once
// The few pieces of JSON text the plant records need; no parser, nothing general.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvo::plant {

// The text as a JSON string with its quotes; control bytes as \u00XX. Bytes above 0x7F are
// passed on, so the text must be UTF-8 already (the firmware text is escaped to ASCII).
std::string JsonString(std::string_view text);

// Micrometres as millimetres with exactly three decimals ("-12.345"), computed on integers so
// the value is the one the sensor sent, never a rounded double.
std::string MillimetreText(std::int64_t micrometres);

} // namespace korvo::plant
