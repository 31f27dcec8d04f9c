/*
 * Builds the MQTT topic names and JSON payloads of a plant run, and checks a topic prefix before
 * it is used. TopicPrefixProblem screens the prefix with a UTF-8 check and a control-character
 * scan, then measures the longest topic that TopicsFor would build from it. The status and event
 * payloads are assembled as text, with times formatted by UtcTimeText.
 */
#include "plant/plant_messages.h"

#include "plant/json_text.h"
#include "plant/utc_time_text.h"

namespace korvo::plant {

namespace {

// MQTT's length field of a topic name.
constexpr std::size_t kMaxTopicBytes = 65535;

// Walks the text one sequence at a time: the lead byte sets how many continuation bytes follow and
// gives the top bits of the code point, and each continuation byte adds six more bits.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only start encodings of values below 0x80, and 0xF5 and above would
        // start values past U+10FFFF, so these lead bytes fall to the else.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            code = lead & 0x07u;
        } else {
            return false;
        }
        // i + more is the index of the last continuation byte, so it must lie inside the text.
        if (i + more >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, UTF-16 surrogates and code points past Unicode's end.
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        // Example: E0 80 80 decodes to 0 with more = 2, which is below least[2] = 0x800 and so is
        // rejected as overlong; ED A0 80 decodes to 0xD800, a surrogate.
        if (code < least[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += more + 1;
    }
    return true;
}

// C0, DEL and the C1 controls (U+0080 to U+009F, two bytes from 0xC2 0x80 in valid UTF-8).
bool HoldsControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
        // This relies on the text being valid UTF-8, which TopicPrefixProblem checks first: there,
        // 0xC2 followed by 0x80 to 0x9F is exactly the encoding of U+0080 to U+009F.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            return true;
        }
    }
    return false;
}

} // namespace

PlantTopics TopicsFor(std::string_view prefix) {
    // At least one character is kept, so a prefix of only slashes such as "//" becomes "/" and
    // gives "//measurement".
    while (prefix.size() > 1 && prefix.back() == '/') {
        prefix.remove_suffix(1);
    }
    const std::string base(prefix);
    return PlantTopics{base + "/measurement", base + "/status", base + "/event"};
}

std::string TopicPrefixProblem(std::string_view prefix) {
    if (prefix.empty()) {
        return "the topic prefix is empty";
    }
    if (prefix.find_first_of("+#") != std::string_view::npos) {
        return "the topic prefix holds a wildcard (+ or #)";
    }
    if (prefix.find('\0') != std::string_view::npos) {
        return "the topic prefix holds a NUL byte";
    }
    if (!IsUtf8(prefix)) {
        return "the topic prefix is not valid UTF-8";
    }
    if (HoldsControlCharacter(prefix)) {
        return "the topic prefix holds a control character";
    }
    if (prefix.front() == ' ' || prefix.back() == ' ') {
        return "the topic prefix begins or ends with a blank";
    }
    if (prefix.front() == '$') {
        return "the topic prefix begins with $, which brokers keep for themselves ($SYS)";
    }
    // The length is measured on the measurement topic, whose suffix is the longest of the three
    // (/measurement has 12 bytes, /status 7, /event 6), after TopicsFor has stripped trailing
    // slashes.
    if (TopicsFor(prefix).measurement.size() > kMaxTopicBytes) {
        return "the topic prefix is too long: a topic has at most " +
               std::to_string(kMaxTopicBytes) + " bytes, with /measurement";
    }
    return {};
}

std::string OnlineStatusJson(const DeviceIdentity& identity) {
    return "{\"status\":\"online\"," + IdentityJsonFields(identity) + "}";
}

std::string OnlineStatusJson(const DeviceIdentity& identity, SensorLinkState link,
                             std::int64_t sinceMs) {
    // Any state other than Measuring is written as "lost".
    const char* state = link == SensorLinkState::Measuring ? "measuring" : "lost";
    return "{\"status\":\"online\"," + IdentityJsonFields(identity) + ",\"link\":\"" + state +
           "\",\"since\":\"" + UtcTimeText(sinceMs) + "\"}";
}

std::string OfflineStatusJson() {
    return "{\"status\":\"offline\"}";
}

std::string LinkEventJson(std::int64_t timeMs, LinkEvent event, std::string_view message) {
    // The name starts as link-lost, so LinkLost and any value not named below keep it.
    std::string_view name = "link-lost";
    if (event == LinkEvent::Reconnected) {
        name = "reconnected";
    } else if (event == LinkEvent::AnotherDevice) {
        name = "another-device";
    }
    // Only the message goes through JsonString; the other values come from fixed names and the
    // time text.
    return "{\"time\":\"" + UtcTimeText(timeMs) + "\",\"event\":\"" + std::string(name) +
           "\",\"message\":" + JsonString(message) + "}";
}

} // namespace korvo::plant
