/*
 * Checks and splits "HOST:PORT" text. The host is whatever precedes the last colon, with one pair
 * of square brackets removed. It must be either IPv6-shaped (hex digits, colons and dots, 2 to 7
 * colons, at most one "::") or a dotted name of letters, digits, '-' and '_'. ParseHostPort also
 * requires the rest after that colon to be a whole number from 1 to 65535.
 */
#include "host_port.h"

#include <algorithm>
#include <charconv>

namespace korvo::plant {

namespace {

constexpr std::size_t kMaxHostNameBytes = 253;

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only the characters of an IPv6 address, at least two colons and at most one "::"; what
// passes is for the library to parse, but nothing else reaches it.
bool LooksLikeIpv6(std::string_view host) {
    // "::1" has two colons, the fewest accepted; more than seven cannot be an IPv6 address.
    const auto colons = std::count(host.begin(), host.end(), ':');
    const bool charactersFit = std::all_of(host.begin(), host.end(),
                                           [](char c) { return IsHex(c) || c == ':' || c == '.'; });
    // Searching again from doubled + 1 also catches ":::", whose second "::" starts at index 1.
    const auto doubled = host.find("::");
    return charactersFit && colons >= 2 && colons <= 7 &&
           (doubled == std::string_view::npos ||
            host.find("::", doubled + 1) == std::string_view::npos);
}

// Letters, digits, '-', '_' and dots between non-empty labels: names and IPv4 addresses.
bool IsHostName(std::string_view host) {
    // front() and back() need a non-empty host; HostProblem refuses an empty one before calling
    // this.
    if (host.size() > kMaxHostNameBytes || host.front() == '.' || host.back() == '.' ||
        host.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    });
}

std::string_view HostPart(std::string_view text) {
    // Without a colon rfind gives npos and the whole text is kept; "[::1]:1883" gives "[::1]",
    // then "::1".
    std::string_view host = text.substr(0, text.rfind(':'));
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return host;
}

} // namespace

std::string HostProblem(std::string_view host) {
    if (host.empty()) {
        return "the host is empty";
    }
    if (host.find(':') != std::string_view::npos) {
        return LooksLikeIpv6(host) ? std::string()
                                   : "the host holds a colon but is no IPv6 address (a second "
                                     "port, or an IPv6 address without [ ]?)";
    }
    if (!IsHostName(host)) {
        return "the host holds a character or a dot no host name has (blanks, control "
               "characters and the like)";
    }
    return {};
}

std::string HostPartProblem(std::string_view text) {
    // A text with no colon is not judged here; ParseHostPort refuses it.
    return text.find(':') == std::string_view::npos ? std::string() : HostProblem(HostPart(text));
}

std::optional<HostPort> ParseHostPort(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view host = HostPart(text);
    const std::string_view portText = text.substr(colon + 1);
    int port = 0;
    const char* end = portText.data() + portText.size();
    // from_chars takes a leading minus, so "-1" parses and falls to the port < 1 test; a number
    // too large for int sets ec.
    const auto [ptr, ec] = std::from_chars(portText.data(), end, port);
    // "host:" leaves portText empty, and "host:80x" stops ptr before end; both give nullopt, as
    // does a host HostProblem refuses.
    if (!HostProblem(host).empty() || portText.empty() || ec != std::errc{} || ptr != end ||
        port < 1 || port > 65535) {
        return std::nullopt;
    }
    return HostPort{std::string(host), port};
}

} // namespace korvo::plant
