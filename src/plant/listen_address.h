#pragma once
// Where a server of ours listens, as an operator types it: "[HOST:]PORT". Without a host only
// this machine may connect; a plant names the address to serve the line on.
#include "plant/host_port.h"

#include <optional>
#include <string_view>

namespace korvo::plant {

inline constexpr std::string_view kLoopbackHost = "127.0.0.1";

// "PORT" listens on the loopback address, "HOST:PORT" (also "[::1]:PORT") on HOST. The port is
// 1 to 65535, or 0 for one the system picks. nullopt for anything else.
std::optional<HostPort> ParseListenAddress(std::string_view text);

} // namespace korvo::plant
