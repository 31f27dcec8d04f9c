#pragma once
// The command line of korvo-sim.
#include "sim/fault_plan.h"
#include "sim/sim_device.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvo::sim {

inline constexpr std::uint16_t kDefaultTcpPort = 10001;

struct SimOptions {
    bool tcp = false;
    std::string tcpHost = "127.0.0.1";
    std::uint16_t tcpPort = kDefaultTcpPort;
    bool pty = false;
    std::string ptyLink;
    DeviceConfig device;
    std::uint32_t baud = 0;
    FaultOptions faults;
    std::string logPath;
    std::string xflashDumpPath;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    SimOptions options;
    std::string error; // empty on success
    bool ok() const { return error.empty(); }
};

// args: the arguments after the program name. Without --tcp and --pty the sim listens on
// TCP 127.0.0.1:10001.
ParseResult ParseOptions(std::span<const std::string_view> args);

std::string_view HelpText();

} // namespace korvo::sim
