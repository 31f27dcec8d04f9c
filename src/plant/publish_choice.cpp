/*
 * Checks a publish choice field by field and returns the first fault found as one line naming the
 * field; a switched-off choice passes whatever it holds.
 */
#include "publish_choice.h"

#include "plant/plant_messages.h"

namespace korvo::plant {

std::string PublishChoiceProblem(const PublishChoice& choice) {
    if (!choice.enabled) {
        return {};
    }
    if (!ParseHostPort(choice.broker)) {
        // When the host part itself is at fault its own reason is given; otherwise the general
        // HOST:PORT hint below is given.
        if (const std::string problem = HostPartProblem(choice.broker); !problem.empty()) {
            return "Broker: " + problem;
        }
        return "Broker: HOST:PORT with a port of 1 to 65535, e.g. broker.plant:1883";
    }
    if (const std::string problem = TopicPrefixProblem(choice.topic); !problem.empty()) {
        return "Topic prefix: " + problem;
    }
    if (choice.qos != 0 && choice.qos != 1) {
        return "QoS: 0 or 1";
    }
    return {};
}

} // namespace korvo::plant
