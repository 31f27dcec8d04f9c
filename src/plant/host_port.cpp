#include "host_port.h"

#include <charconv>

namespace korvo::plant {

std::optional<HostPort> ParseHostPort(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string_view portText = text.substr(colon + 1);
    int port = 0;
    const char* end = portText.data() + portText.size();
    const auto [ptr, ec] = std::from_chars(portText.data(), end, port);
    if (host.empty() || portText.empty() || ec != std::errc{} || ptr != end || port < 1 ||
        port > 65535) {
        return std::nullopt;
    }
    return HostPort{std::string(host), port};
}

} // namespace korvo::plant
