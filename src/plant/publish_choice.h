#pragma once
// What the panel's operator chose for publishing: the settings file's Publish section as the
// program uses it.
#include "plant/host_port.h"

#include <optional>
#include <string>

namespace korvo::plant {

struct PublishChoice {
    bool enabled = false;
    std::string broker;          // "HOST:PORT" as typed
    std::string topic = "korvo"; // the topic prefix
    int qos = 0;                 // 0 or 1

    friend bool operator==(const PublishChoice&, const PublishChoice&) = default;
};

// "" when the choice can be used as it is: switched off (whatever was typed is kept for
// later), or a broker address and a prefix that can be published under. Otherwise one line
// for the operator naming the field at fault.
std::string PublishChoiceProblem(const PublishChoice& choice);

} // namespace korvo::plant
