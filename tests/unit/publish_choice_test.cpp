// The panel's publish choice: which field an operator is sent back to, and that a switched-off
// choice keeps what was typed without complaint.
#include "plant/publish_choice.h"

#include <gtest/gtest.h>

namespace korvo::plant {
namespace {

TEST(PublishChoice, NamesTheFieldAtFaultOnlyWhenSwitchedOn) {
    struct Case {
        PublishChoice choice;
        const char* problemStart; // "" when usable
    };
    const Case cases[] = {
        {{true, "broker:1883", "plant/line4", 0}, ""},
        {{true, "[::1]:1883", "p", 1}, ""},
        {{true, "broker", "p", 0}, "Broker:"},
        {{true, "broker:0", "p", 0}, "Broker:"},
        {{true, "", "p", 0}, "Broker:"},
        {{true, "broker:1883", "", 0}, "Topic prefix:"},
        {{true, "broker:1883", "line/#", 0}, "Topic prefix:"},
        {{true, "broker:1883", "p", 2}, "QoS:"},
        {{false, "", "", 0}, ""},
        {{false, "half typed", "line/+", 0}, ""},
    };
    for (const Case& c : cases) {
        const std::string problem = PublishChoiceProblem(c.choice);
        const std::string expected = c.problemStart;
        if (expected.empty()) {
            EXPECT_EQ(problem, "") << c.choice.broker << " " << c.choice.topic;
        } else {
            EXPECT_EQ(problem.rfind(expected, 0), 0u) << problem;
        }
    }
}

} // namespace
} // namespace korvo::plant
