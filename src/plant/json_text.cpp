/*
 * Quotes text as a JSON string and prints micrometres as millimetres with three decimals.
 */
#include "plant/json_text.h"

#include <cstdio>

namespace korvo::plant {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string MillimetreText(std::int64_t micrometres) {
    const bool negative = micrometres < 0;
    // Unsigned, so the most negative value has a magnitude too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(micrometres)
                                             : static_cast<std::uint64_t>(micrometres);
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%03llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 1000),
                  static_cast<unsigned long long>(magnitude % 1000));
    return text;
}

} // namespace korvo::plant
