#pragma once
// The command line of korvo-ctl: where the sensor pair is, then one command with its own
// options. Parsing never touches the link, so a usage error cannot disturb the sensor.
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::ctl {

struct LinkTarget {
    enum class Kind { ComPort, Device, Tcp };
    Kind kind = Kind::ComPort;
    int comPort = 1; // the settings' start value
    std::string device;
    std::string host;
    int tcpPort = 0;
};

struct GlobalOptions {
    LinkTarget target;
    int baudIndex = 4; // 115200, the settings' start value
    bool help = false;
    bool version = false;
    bool trace = false;               // every frame on stderr
    std::vector<std::string> command; // the command word and everything after it
};

struct UsageError {
    std::string message;
};

// Fills `options` from the arguments after the program name; a usage error otherwise.
std::optional<UsageError> ParseGlobalOptions(std::span<const std::string> args,
                                             GlobalOptions& options);

// The options a command accepts, by name; a flag takes no value.
struct OptionSpec {
    std::string_view name;
    bool takesValue = true;
};

struct CommandArgs {
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> flags;
    std::vector<std::string> positionals;

    const std::string* Value(std::string_view option) const;
    bool Has(std::string_view option) const;
};

// Splits a command's arguments by its option specs. Unknown options, a missing value and a
// repeated option are usage errors; so is a positional count outside the given range.
std::optional<UsageError> ParseCommandArgs(std::span<const std::string> args,
                                           std::span<const OptionSpec> specs,
                                           std::size_t minPositionals, std::size_t maxPositionals,
                                           CommandArgs& out);

// Whole-text decimal integer within [min, max]; nothing otherwise.
std::optional<long long> ParseInteger(std::string_view text, long long min, long long max);
// Whole-text decimal number within [min, max] (a point as the separator); nothing otherwise.
std::optional<double> ParseNumber(std::string_view text, double min, double max);

// "HOST:PORT" with a port of 1 to 65535; an IPv6 host is written in brackets.
std::optional<LinkTarget> ParseTcpTarget(std::string_view text);

std::string_view UsageText();

} // namespace korvo::ctl
