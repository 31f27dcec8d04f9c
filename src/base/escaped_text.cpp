/*
 * Walks outside bytes one unit at a time: an ASCII byte, a well-formed UTF-8 character, or a
 * single stray byte. It decides whether the unit is a control, then either copies it or writes
 * each of its bytes as "\xNN". Utf8Length checks strictly, so overlong forms, surrogates and
 * values above U+10FFFF count as stray bytes. QuotedFileWord cuts a word, escapes it and quotes
 * it.
 */
#include "base/escaped_text.h"

#include <cstddef>
#include <cstdint>

namespace korvo::base {
namespace {

// Continuation bytes have the form 10xxxxxx.
bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at the start of `bytes`, or 0.
std::size_t Utf8Length(std::string_view bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    std::size_t length = 0;
    std::uint32_t min = 0;
    std::uint32_t code = 0;
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not a character.
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (!IsContinuation(byte)) {
            return 0;
        }
        code = (code << 6) | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // `min` rejects overlong forms: E0 80 80 gives code 0, which is below 0x800, so the result is
    // 0.
    return code < min || code > 0x10FFFF || surrogate ? 0 : length;
}

// U+0080 to U+009F are encoded as C2 80 to C2 9F.
bool IsC1Control(std::string_view character) {
    return character.size() == 2 && static_cast<std::uint8_t>(character[0]) == 0xC2 &&
           static_cast<std::uint8_t>(character[1]) <= 0x9F;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    // Each byte gets its own escape in upper-case hex: ESC becomes "\x1B".
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
}

} // namespace

std::string EscapeControlBytes(std::string_view bytes, StrayBytes stray) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<std::uint8_t>(bytes[0]);
        // Utf8Length is reached only for bytes from 0x80, and the loop guarantees at least one
        // byte.
        std::size_t length = byte < 0x80 ? 1 : Utf8Length(bytes);
        bool control = false;
        if (length == 0) {
            length = 1; // a single byte that is no part of a UTF-8 character
            // Stray 0x80 to 0x9F are always escaped, while 0xA0 to 0xFF are escaped only with
            // Escape. With Keep, a lone 0xB5 is copied and a lone 0x85 becomes "\x85".
            control = byte <= 0x9F || stray == StrayBytes::Escape;
        } else if (length == 1) {
            control = byte < 0x20 || byte == 0x7F;
        } else {
            control = IsC1Control(bytes.substr(0, length));
        }
        if (control) {
            AppendEscaped(out, bytes.substr(0, length));
        } else {
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return out;
}

std::string QuotedFileWord(std::string_view word, std::size_t maxShown) {
    // The cut comes before escaping, so `maxShown` counts raw bytes. "12345" with 3 becomes
    // "\"123...\"", and the default npos never cuts.
    const bool cut = word.size() > maxShown;
    return "\"" + EscapeControlBytes(word.substr(0, maxShown), StrayBytes::Escape) +
           (cut ? "...\"" : "\"");
}

} // namespace korvo::base
