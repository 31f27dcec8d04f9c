#include "plant/plant_messages.h"

#include "plant/json_text.h"
#include "plant/utc_time_text.h"

namespace korvo::plant {

PlantTopics TopicsFor(std::string_view prefix) {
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
    return {};
}

std::string OnlineStatusJson(const DeviceIdentity& identity) {
    return "{\"status\":\"online\"," + IdentityJsonFields(identity) + "}";
}

std::string OfflineStatusJson() {
    return "{\"status\":\"offline\"}";
}

std::string LinkEventJson(std::int64_t timeMs, LinkEvent event, std::string_view message) {
    std::string_view name = "link-lost";
    if (event == LinkEvent::Reconnected) {
        name = "reconnected";
    } else if (event == LinkEvent::AnotherDevice) {
        name = "another-device";
    }
    return "{\"time\":\"" + UtcTimeText(timeMs) + "\",\"event\":\"" + std::string(name) +
           "\",\"message\":" + JsonString(message) + "}";
}

} // namespace korvo::plant
