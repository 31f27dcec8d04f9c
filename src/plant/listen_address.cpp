#include "plant/listen_address.h"

#include <string>

namespace korvo::plant {

std::optional<HostPort> ParseListenAddress(std::string_view text) {
    std::string address(text);
    if (address.find(':') == std::string::npos) {
        address = std::string(kLoopbackHost) + ":" + address;
    }
    // One reading of HOST:PORT for every front end; only the free port is a server's own.
    if (address.ends_with(":0")) {
        address.back() = '1';
        auto parsed = ParseHostPort(address);
        if (parsed) {
            parsed->port = 0;
        }
        return parsed;
    }
    return ParseHostPort(address);
}

} // namespace korvo::plant
