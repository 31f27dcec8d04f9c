/*
 * Turns the command line into settings. ParseGlobalOptions reads the link, baud, trace, help and
 * version options that come before the command word and passes the rest on in options.command.
 * ParseCommandArgs splits one command's arguments, against its OptionSpec list, into positionals,
 * flags and option values. Both stop at the first usage error and return it. ParseInteger,
 * ParseNumber and ParseTcpTarget are the shared value checks, and each gives an empty optional for
 * text that is not wholly a value in range.
 */
#include "ctl_options.h"

#include "plant/host_port.h"

#include <charconv>
#include <cmath>

namespace korvo::ctl {

namespace {

// UsageText returns a view of this literal, which has static storage, so the view stays valid for
// the whole run.
constexpr std::string_view kUsage =
    R"(Usage: korvo-ctl [--tcp HOST:PORT | --device PATH | --com N] [--baud INDEX] [--trace]
                 COMMAND ...
  echo | info | teach | reset
  threshold --sensor master|slave PERCENT the sensor's automatic video threshold saved in
                                          its EEPROM; PERCENT 0 to 65535
  get  --source ram|eeprom [-o FILE]      parameter file text to FILE or stdout
  send --target ram|eeprom FILE           file keys applied over the start values, then sent
  diff A B                                A, B: ram, eeprom or a parameter file (as send
                                          would send it); the fields that differ, in the
                                          pages' units; exit 0 equal, 1 they differ, 3 a
                                          set not read, or a file's line or value not read
                                          as written (each named on stderr)
  measure [--count N]                     one recorder data row per frame on stdout
  video [--count N]                       per frame two lines of 128 tab-separated samples
                                          --count N: 1 to 1000000000 frames, default 1
        [--png FILE] [--svg FILE]         the last frame drawn as the panel draws it
                                          (MASTER above SLAVE, threshold in green);
                                          needs no display
  record -o FILE --interval S --samples N recorder file, main variant header, N rows
                                          (S seconds, or with a unit: 100ms, 0.5s); n of N
                                          and the time left on a terminal's stderr
  calib read | calib write [--records] [--master FILE] [--slave FILE]
  calib verify [--master FILE] [--slave FILE]
                                          tables (and a file's header values) against
                                          the XFLASH; exit 0 equal, 1 they differ
                                          (place named), 3 a file or the flash not read
  stats FILE [--upper MM --lower MM] [--json]
                                          figures of the recorder file's VAL column; the
                                          limits (the file has none) give counts, Cp, Cpk
  convert FILE OUT.csv                    recorder file to CSV (RFC 4180, UTF-8)
  baud INDEX
  monitor [--interval MS] [--count N] [--no-stdout] [--give-up-after S]
          [--mqtt HOST:PORT --topic PREFIX [--qos 0|1] [--queue N] [--client-id ID]
           [--cafile FILE] [--user NAME [--password-file FILE]]]
          [--modbus [HOST:]PORT]
                                          one JSON line per measurement every MS ms
                                          (default 100; 0: as fast as the line answers)
                                          until SIGTERM/SIGINT or N measurements; a lost
                                          link is reconnected with a growing wait (0.25 s
                                          to 30 s), and measuring resumes only with the
                                          same device (firmware text, family, model,
                                          firmware version, pixel count);
                                          another one ends the run with exit 1. --mqtt
                                          publishes PREFIX/measurement, PREFIX/event and
                                          the retained PREFIX/status; --queue bounds the
                                          QoS 1 messages held for the broker (default
                                          1000). The password comes from the file or from
                                          KORVO_MQTT_PASSWORD. stderr lines carry journal
                                          priority prefixes (<3> error, <6> info).
                                          MS may carry a unit (100ms, 0.5s). The first
                                          connection is retried like a lost link, each
                                          new cause said once; --give-up-after S (seconds,
                                          or 500ms, 90s) ends the run with exit 3 when the
                                          pair stays out of reach that long. A device the
                                          check refuses ends it with exit 1.
                                          --modbus serves the values as Modbus TCP
                                          registers on PORT (0: a free one) of HOST,
                                          without HOST of 127.0.0.1.
Link: --com N (1 to 256; default 1), --device PATH (serial device, e.g. a pty),
      --tcp HOST:PORT (serial-to-Ethernet server); --baud INDEX 0 to 4 = 9600, 19200,
      38400, 57600, 115200 (default 4).
Trace: --trace prints every frame sent and received (fields, checksum verdict, hex bytes)
       on stderr as it passes; the status text still ends stderr.
--version prints the package version.
Exit status: 0 success, 1 an exchange failed or the device was refused, 2 usage error.
monitor also: 3 not reached within --give-up-after, 4 stdout's reader gone (unless
--no-stdout).
The last line on stderr is the last status text of the run.)";

UsageError Usage(std::string message) {
    return UsageError{std::move(message)};
}

// The three link options share one seen flag, so any second one is refused, including a repeat of
// the same option such as --com 1 --com 2. The flag is set before the value is checked, but a bad
// value ends parsing anyway.
std::optional<UsageError> SetTarget(GlobalOptions& options, bool& targetSeen,
                                    std::string_view option, std::string_view value) {
    if (targetSeen) {
        return Usage("choose one of --tcp, --device and --com");
    }
    targetSeen = true;
    LinkTarget& target = options.target;
    if (option == "--tcp") {
        const auto tcp = ParseTcpTarget(value);
        if (!tcp) {
            return Usage("--tcp needs HOST:PORT with a port of 1 to 65535: " + std::string(value));
        }
        target = *tcp;
    } else if (option == "--device") {
        // An empty path is the only --device value refused here; whether the device exists is not
        // checked.
        if (value.empty()) {
            return Usage("--device needs a device path");
        }
        target = LinkTarget{LinkTarget::Kind::Device, 1, std::string(value), {}, 0};
    } else {
        // Only --com reaches this branch, since the caller passes just --tcp, --device and --com
        // here; a value of 0, 257 or "3a" is refused.
        const auto port = ParseInteger(value, 1, 256);
        if (!port) {
            return Usage("--com needs a port number from 1 to 256: " + std::string(value));
        }
        target = LinkTarget{LinkTarget::Kind::ComPort, static_cast<int>(*port), {}, {}, 0};
    }
    return std::nullopt;
}

} // namespace

std::string_view UsageText() {
    return kUsage;
}

// Options are read only up to the first word that does not start with a dash. That word and
// everything after it become options.command, so "--com 3 get -o f" gives a COM port 3 target and
// the command {"get", "-o", "f"}. --help and --version stop parsing at once and need no command,
// so "--version --bogus" succeeds.
std::optional<UsageError> ParseGlobalOptions(std::span<const std::string> args,
                                             GlobalOptions& options) {
    bool targetSeen = false;
    bool baudSeen = false;
    std::size_t i = 0;
    for (; i < args.size() && args[i].starts_with("-"); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            return std::nullopt;
        }
        if (option == "--version") {
            options.version = true;
            return std::nullopt;
        }
        if (option == "--trace") {
            options.trace = true;
            continue;
        }
        const bool known =
            option == "--tcp" || option == "--device" || option == "--com" || option == "--baud";
        if (!known) {
            return Usage("unknown option: " + option);
        }
        if (i + 1 >= args.size()) {
            return Usage(option + " needs a value");
        }
        // The next word is taken as the value even when it starts with a dash, so "--device -x"
        // names the device "-x".
        const std::string& value = args[++i];
        if (option != "--baud") {
            if (auto error = SetTarget(options, targetSeen, option, value)) {
                return error;
            }
            continue;
        }
        // The index is parsed before the repeat check, but the message puts the repeat first:
        // "--baud 4 --baud 9" reports "--baud given twice".
        const auto index = ParseInteger(value, 0, 4);
        if (!index || baudSeen) {
            return Usage(baudSeen ? "--baud given twice" : "--baud needs an index from 0 to 4");
        }
        baudSeen = true;
        options.baudIndex = static_cast<int>(*index);
    }
    if (i == args.size()) {
        return Usage("no command given");
    }
    options.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return std::nullopt;
}

// Gives a pointer into the values map, valid while this CommandArgs lives; flags and absent
// options both give nullptr.
const std::string* CommandArgs::Value(std::string_view option) const {
    const auto it = values.find(option);
    return it == values.end() ? nullptr : &it->second;
}

// Covers flags and valued options alike, which ParseCommandArgs relies on to refuse a repeated
// option of either kind.
bool CommandArgs::Has(std::string_view option) const {
    return flags.contains(option) || values.contains(option);
}

// Options may stand anywhere among the positionals. Results are appended to out, and repeats are
// found by looking in out, so out must start empty. The positional count is checked only after
// every argument is read, so an unknown option is reported before a missing argument.
std::optional<UsageError> ParseCommandArgs(std::span<const std::string> args,
                                           std::span<const OptionSpec> specs,
                                           std::size_t minPositionals, std::size_t maxPositionals,
                                           CommandArgs& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a positional (nothing uses it, but it is no option either).
        if (!arg.starts_with("-") || arg == "-") {
            out.positionals.push_back(arg);
            continue;
        }
        const OptionSpec* spec = nullptr;
        // The loop does not stop at a match, so if specs named an option twice, the last entry
        // would decide whether it takes a value.
        for (const OptionSpec& s : specs) {
            if (s.name == arg) {
                spec = &s;
            }
        }
        if (spec == nullptr) {
            return Usage("unknown option: " + arg);
        }
        if (out.Has(arg)) {
            return Usage(arg + " given twice");
        }
        if (!spec->takesValue) {
            out.flags.insert(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            return Usage(arg + " needs a value");
        }
        // As for global options, the following word is the value even if it begins with a dash.
        out.values.emplace(arg, args[++i]);
    }
    if (out.positionals.size() < minPositionals) {
        return Usage("missing argument");
    }
    // Names the first surplus positional: with a maximum of 1, the positionals a, b, c report
    // "unexpected argument: b".
    if (out.positionals.size() > maxPositionals) {
        return Usage("unexpected argument: " + out.positionals[maxPositionals]);
    }
    return std::nullopt;
}

// Both bounds are inclusive. from_chars reads base 10 with only an optional leading minus, so
// "+5", " 5" and "5x" are refused, the last because ptr stops short of end. Text beyond the range
// of long long gives result_out_of_range and is refused too.
std::optional<long long> ParseInteger(std::string_view text, long long min, long long max) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// chars_format::fixed reads no exponent, so "1e3" stops at the e and is refused, while "0.5" and
// "-12.25" pass. The isfinite test refuses the infinities and NaN that from_chars can read. Bounds
// are inclusive, so for the stats limits 2147483.647 passes and 2147483.648 does not.
std::optional<double> ParseNumber(std::string_view text, double min, double max) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc{} || ptr != end || !std::isfinite(value) || value < min ||
        value > max) {
        return std::nullopt;
    }
    return value;
}

// Splitting host from port is left to plant::ParseHostPort; any text it refuses gives an empty
// result, and the caller adds the usage message.
std::optional<LinkTarget> ParseTcpTarget(std::string_view text) {
    const auto parsed = plant::ParseHostPort(text);
    if (!parsed) {
        return std::nullopt;
    }
    return LinkTarget{LinkTarget::Kind::Tcp, 1, {}, parsed->host, parsed->port};
}

} // namespace korvo::ctl
