#pragma once
// "HOST:PORT" as an operator types it for a serial server or a broker; one reading for every
// front end, so a text the panel accepts is one korvo-ctl accepts too.
#include <optional>
#include <string>
#include <string_view>

namespace korvo::plant {

struct HostPort {
    std::string host; // without the brackets of "[::1]:1883"
    int port = 0;     // 1 to 65535
};

// Empty for a host name, an IPv4 address or an IPv6 address (without its brackets); otherwise
// why it is none, so that nothing else is handed to the name resolver.
std::string HostProblem(std::string_view host);

// HostProblem of the host in a "HOST:PORT" text; empty also for a text without a colon.
std::string HostPartProblem(std::string_view text);

// The host is everything before the last colon; nullopt for a host HostProblem refuses or a
// port that is not a plain number from 1 to 65535.
std::optional<HostPort> ParseHostPort(std::string_view text);

} // namespace korvo::plant
