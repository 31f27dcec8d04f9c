#pragma once
// What an unattended run tells the plant's broker, as topic names and payloads: measurements,
// the retained status of the pair and the link events between them.
#include "plant/device_identity.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvo::plant {

struct PlantTopics {
    std::string measurement; // PREFIX/measurement
    std::string status;      // PREFIX/status, retained
    std::string event;       // PREFIX/event
};

// A trailing "/" of the prefix is not doubled.
PlantTopics TopicsFor(std::string_view prefix);

// Empty when the prefix can be published under; otherwise why not. MQTT reserves "+" and "#"
// for subscriptions, and an empty prefix would put the topics at the root.
std::string TopicPrefixProblem(std::string_view prefix);

// {"status":"online","firmware":"...","family":...,"model":...}
std::string OnlineStatusJson(const DeviceIdentity& identity);

// The sensor link as the retained status tells it: measuring, or lost and being retried.
enum class SensorLinkState { Measuring, Lost };

// The online status with the sensor link's state and when it began:
// {...,"link":"measuring"|"lost","since":"...Z"}
std::string OnlineStatusJson(const DeviceIdentity& identity, SensorLinkState link,
                             std::int64_t sinceMs);
// {"status":"offline"}: the last will and the clean end say the same.
std::string OfflineStatusJson();

enum class LinkEvent { LinkLost, Reconnected, AnotherDevice };

// {"time":"...Z","event":"link-lost","message":"..."}; "reconnected" and "another-device" for
// the other kinds.
std::string LinkEventJson(std::int64_t timeMs, LinkEvent event, std::string_view message);

} // namespace korvo::plant
