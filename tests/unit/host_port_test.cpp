// The broker and serial-server address as typed: what both front ends accept and refuse.
#include "plant/host_port.h"

#include <gtest/gtest.h>

namespace korvo::plant {
namespace {

// Ports must be plain decimal in 1..65535 with nothing after them. A sign, a blank, an empty host
// or port, a missing colon or an overlong number is refused, and brackets around an IPv6 host are
// left out of the host.
TEST(HostPort, AcceptsOnlyAHostAndAPortInRange) {
    struct Case {
        const char* text;
        const char* host; // nullptr: refused
        int port;
    };
    const Case cases[] = {
        {"broker.plant:1883", "broker.plant", 1883},
        {"127.0.0.1:1", "127.0.0.1", 1},
        {"h:65535", "h", 65535},
        {"[::1]:8883", "::1", 8883},
        {"::1:8883", "::1", 8883}, // the last colon parts the port off
        {"h:65536", nullptr, 0},
        {"h:0", nullptr, 0},
        {"h:-1", nullptr, 0},
        {"h:+1", nullptr, 0},
        {"h:18 83", nullptr, 0},
        {"h:1883x", nullptr, 0},
        {"h:", nullptr, 0},
        {":1883", nullptr, 0},
        {"[]:1883", nullptr, 0},
        {"broker", nullptr, 0},
        {"", nullptr, 0},
        {"h:99999999999999999999", nullptr, 0},
    };
    for (const Case& c : cases) {
        // Empty on refusal, otherwise the host and the port.
        const auto parsed = ParseHostPort(c.text);
        if (c.host == nullptr) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->host, c.host) << c.text;
        EXPECT_EQ(parsed->port, c.port) << c.text;
    }
}

// HostPartProblem returns an empty string for a host it accepts and a message naming the problem
// otherwise. The test looks only for the keyword, and checks that ParseHostPort refuses the same
// texts.
TEST(HostPort, RefusesHostsNoResolverShouldSee) {
    struct Case {
        const char* text;
        const char* says; // part of HostPartProblem's answer; nullptr: a host that fits
    };
    // Refused: extra colons outside brackets, blanks, control or non-ASCII bytes, and empty
    // dot-separated labels. Accepted: names with hyphens and underscores, dotted IPv4, and
    // bracketed IPv6.
    const Case cases[] = {
        {"127.0.0.1:18831:5", "colon"},
        {"broker.plant:1883:1883", "colon"},
        {" broker.plant:1883", "character"},
        {"broker.plant :1883", "character"},
        {"bro\tker:1883", "character"},
        {"bro\x1b[2Jker:1883", "character"},
        {"br\xc3\xb6ker:1883", "character"},
        {"broker..plant:1883", "dot"},
        {".broker:1883", "dot"},
        {"[fe80::1%eth0]:1883", "colon"},
        {"::1::2:1883", "colon"},
        {"broker.plant:1883", nullptr},
        {"broker-7_b.plant:1883", nullptr},
        {"10.255.255.1:1883", nullptr},
        {"[2001:db8::1]:1883", nullptr},
        {"[::ffff:192.0.2.1]:1883", nullptr},
    };
    for (const Case& c : cases) {
        const std::string problem = HostPartProblem(c.text);
        if (c.says == nullptr) {
            EXPECT_EQ(problem, "") << c.text;
            EXPECT_TRUE(ParseHostPort(c.text)) << c.text;
            continue;
        }
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.text << ": " << problem;
        EXPECT_FALSE(ParseHostPort(c.text)) << c.text;
    }
}

} // namespace
} // namespace korvo::plant
