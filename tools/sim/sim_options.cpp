/*
 * Turns the korvo-sim command line into a SimOptions value or an error text, and holds the help
 * text. Run walks the arguments in order, splits "--name=value" into a name and an inline value,
 * and passes each to One. One looks the name up in a table of options that take a value and a
 * table of bare flags. Valued options read their value through Next and check it with Number,
 * Orders, OrderPairs or a dedicated parser, each writing into result_.options or storing the first
 * error through Fail. Parsing stops at that first error, and if no transport was chosen, TCP is
 * switched on.
 */
#include "sim/sim_options.h"

#include "link/device_state.h"
#include "link/sensor_link.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace korvo::sim {
namespace {

constexpr std::string_view kHelp = R"(Usage: korvo-sim [options]
A simulated KORVO DX MASTER/SLAVE sensor pair on TCP and/or a pseudo-terminal.

Transports (neither --tcp nor --pty given: --tcp 127.0.0.1:10001):
  --tcp [HOST:]PORT      listen on TCP, one client at a time (port 0: a free port)
  --pty                  open a pseudo-terminal in raw mode
  --pty-link PATH        also place a symlink PATH to it (implies --pty; removed on exit)

Identity:
  --firmware TEXT        firmware text of order 7, at most 72 bytes
                         (default "KORVO-DX-8-HUB7-3Q.V4.05 2014-10-17 MS")
  --family N             sensor family code (default 402058)
  --model N              model code (default 801726)
  --fw-version N         firmware version x 100 (default 405)
  --pixels N             CCD pixel count reported (default 4096)
  --video-res N          video resolution reported; 1024 = 10-bit video, else 8-bit
                         (default 1024)

Object and line:
  --seed N               noise seed (default 1)
  --still                the object rests (MASTER at 1800, SLAVE at 2300), no noise
  --tick-ms N            the object moves N ms per sample (orders 6, 8, 9) instead of
                         following the clock: replies depend on the requests only
  --baud N               pace replies like an 8N1 line at N baud (default 0: unpaced);
                         order 190 then switches to its rate after its reply

Faults (ORDER: 0 to 255 or "all"; options marked + may be given more than once):
  --silent               never answer anything
  --silent-order ORDER + never answer ORDER
  --delay-ms N           answer N ms late
  --delay-order ORDER +  ... only replies to ORDER (default: every reply)
  --bad-header-crc-order ORDER +  invert the header CRC of replies to ORDER
  --bad-data-crc-order ORDER +    invert the data CRC of replies to ORDER
  --error-reply ORDER:CODE +      answer ORDER with an error reply (order 0, param CODE)
  --reply-order ORDER:R +         answer ORDER with order byte R
  --reply-length ORDER:N +        cut or zero-pad the reply data of ORDER to N bytes
  --fault-count N        each fault above hits at most N replies (default 0: no limit)
  --close-after N        TCP: close the connection after N requests
  --fault-every N        fault schedule: every Nth request of the counted orders gets the
                         next fault of --fault-kinds in turn, logged "FAULT scheduled KIND"
  --fault-on ORDER +     the orders the schedule counts (default: all)
  --fault-kinds LIST     comma-separated, in turn: late (3 s late), header-crc, data-crc,
                         error (code 25), short (half the data), close (TCP: the connection
                         ends instead of a reply); default all six
  --xflash-alter N:ADDR  after the Nth XFLASH block write (order 182) invert the word at
                         ADDR (0x1000 to 0x1FFF, hexadecimal with 0x or decimal): a flash
                         changed behind the program's back, for read-back checks

Output:
  --log FILE             one line per request and link event:
                         "<seconds> <tcp|pty> REQ order=O param=P length=L", and
                         "OVERLAP: request order X arrived while replying to order Y"
  --xflash-dump FILE     on exit, write the XFLASH (8192 bytes, word 0x1000 first)
  --help                 this text
  --version              the package version

Stdout: "TCP HOST:PORT" and "PTY /dev/pts/N" once ready; "overlaps: N" on exit.
Damaged requests (header or data CRC) get error reply 25, unknown orders, params and
request sizes error reply 0. SIGINT or SIGTERM end the sim cleanly.
)";

// Accepts only text that from_chars consumes completely as a decimal T. Empty text, trailing
// characters as in "10ms", a leading '+', or a value outside T's range all give nullopt. For
// uint8_t, "255" parses and "256" does not.
template <typename T> std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Yields a set holding one order, or every order for "all". Callers OR it into their own set, so a
// repeated option adds to the earlier ones.
std::optional<OrderSet> ParseOrder(std::string_view text) {
    OrderSet set;
    if (text == "all") {
        return set.set();
    }
    const auto order = ParseNumber<std::uint8_t>(text);
    if (!order) {
        return std::nullopt;
    }
    return set.set(*order);
}

// Holds the argument cursor and the result being built, for a single Run. index_ is the next
// argument to read and inline_ is the text after '=' of the option being handled. Once
// result_.error is non-empty, Run reads no further arguments.
class Parser {
  public:
    explicit Parser(std::span<const std::string_view> args) : args_(args) {}
    ParseResult Run();

  private:
    bool Next(std::string_view name, std::string_view& value);
    bool Fail(std::string text) {
        result_.error = std::move(text);
        return false;
    }
    template <typename T>
    bool Number(std::string_view name, std::string_view text, T& out, T min, T max);
    bool Orders(std::string_view name, std::string_view text, OrderSet& into);
    template <typename T>
    bool OrderPairs(std::string_view name, std::string_view text, std::map<std::uint8_t, T>& into);
    bool LengthsFit(const FaultOptions& f);
    bool FaultKinds(std::string_view text, std::vector<ScheduledFault>& into);
    bool Tcp(std::string_view text);
    bool FlashAlteration(std::string_view text);
    bool One(std::string_view name, std::optional<std::string_view> inlineValue);

    // A non-owning view: the argument strings must outlive Run.
    std::span<const std::string_view> args_;
    std::size_t index_ = 0;
    std::optional<std::string_view> inline_;
    ParseResult result_;
};

// Replaces the whole list rather than adding to it, so the last --fault-kinds given wins.
bool Parser::FaultKinds(std::string_view text, std::vector<ScheduledFault>& into) {
    std::string error;
    auto kinds = ParseScheduledFaults(text, error);
    if (!kinds) {
        return Fail("--fault-kinds: " + error);
    }
    into = std::move(*kinds);
    return true;
}

// Uses the inline value without moving the cursor; otherwise it consumes the following argument.
// Both "--seed 7" and "--seed=7" give "7". A following argument is taken as the value even if it
// starts with "--".
bool Parser::Next(std::string_view name, std::string_view& value) {
    if (inline_) {
        value = *inline_;
        return true;
    }
    if (index_ >= args_.size()) {
        return Fail(std::string(name) + " needs a value");
    }
    value = args_[index_++];
    return true;
}

// A value outside T's own range already fails in ParseNumber, before the min/max check. On failure
// out is unchanged and the message states the range, e.g. "--tick-ms: not a number from 1 to
// 3600000: 0".
template <typename T>
bool Parser::Number(std::string_view name, std::string_view text, T& out, T min, T max) {
    const auto value = ParseNumber<T>(text);
    if (!value || *value < min || *value > max) {
        std::string error(name);
        error.append(": not a number from ")
            .append(std::to_string(min))
            .append(" to ")
            .append(std::to_string(max))
            .append(": ")
            .append(text);
        return Fail(error);
    }
    out = *value;
    return true;
}

bool Parser::Orders(std::string_view name, std::string_view text, OrderSet& into) {
    const auto set = ParseOrder(text);
    if (!set) {
        return Fail(std::string(name) + ": ORDER must be 0 to 255 or all: " + std::string(text));
    }
    into |= *set;
    return true;
}

// Splits at the first ':' and writes the number to every order in the set; a later pair for the
// same order overwrites the earlier one. Example: "all:25" fills all 256 entries, then "3:0"
// changes only order 3. Text with no ':' or with either half unparsable fails.
template <typename T>
bool Parser::OrderPairs(std::string_view name, std::string_view text,
                        std::map<std::uint8_t, T>& into) {
    const auto colon = text.find(':');
    const auto set =
        colon == std::string_view::npos ? std::nullopt : ParseOrder(text.substr(0, colon));
    const auto value =
        colon == std::string_view::npos ? std::nullopt : ParseNumber<T>(text.substr(colon + 1));
    if (!set || !value) {
        return Fail(std::string(name) + ": expected ORDER:NUMBER: " + std::string(text));
    }
    for (std::size_t order = 0; order < set->size(); ++order) {
        if (set->test(order)) {
            into[static_cast<std::uint8_t>(order)] = *value;
        }
    }
    return true;
}

// Rechecks every stored length after each --reply-length, so an over-long length fails the option
// that added it.
bool Parser::LengthsFit(const FaultOptions& f) {
    for (const auto& [order, length] : f.replyLengths) {
        if (length > link::kMaxDataSize) {
            return Fail("--reply-length: at most " + std::to_string(link::kMaxDataSize) + " bytes");
        }
    }
    return true;
}

bool Parser::Tcp(std::string_view text) {
    SimOptions& o = result_.options;
    o.tcp = true;
    const auto colon = text.rfind(':');
    std::string_view port = text;
    if (colon != std::string_view::npos) {
        std::string_view host = text.substr(0, colon);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
            host = host.substr(1, host.size() - 2);
        }
        if (host.empty()) {
            return Fail("--tcp: empty host: " + std::string(text));
        }
        o.tcpHost = std::string(host);
        port = text.substr(colon + 1);
    }
    return Number<std::uint16_t>("--tcp", port, o.tcpPort, 0, 65535);
}

// N is decimal before the first ':'. ADDR is hexadecimal after a 0x or 0X prefix, decimal
// otherwise, so "3:0x1004" and "3:4100" are the same. N must be at least 1 and ADDR must lie
// within XFlash::kFirstWord..kLastWord. A repeated option replaces the single stored alteration.
bool Parser::FlashAlteration(std::string_view text) {
    DeviceConfig& d = result_.options.device;
    const auto colon = text.find(':');
    const auto count = colon == std::string_view::npos
                           ? std::nullopt
                           : ParseNumber<std::uint32_t>(text.substr(0, colon));
    std::string_view addressText = colon == std::string_view::npos ? "" : text.substr(colon + 1);
    std::optional<std::uint16_t> address;
    if (addressText.starts_with("0x") || addressText.starts_with("0X")) {
        std::uint16_t value = 0;
        addressText.remove_prefix(2);
        const auto* end = addressText.data() + addressText.size();
        const auto [ptr, ec] = std::from_chars(addressText.data(), end, value, 16);
        // Empty or unconsumed hex digits leave address empty, so the range check below rejects the
        // text.
        if (ec == std::errc() && ptr == end && !addressText.empty()) {
            address = value;
        }
    } else {
        address = ParseNumber<std::uint16_t>(addressText);
    }
    if (!count || *count == 0 || !address || *address < XFlash::kFirstWord ||
        *address > XFlash::kLastWord) {
        return Fail("--xflash-alter: expected N:ADDR with N from 1 and ADDR 0x1000 to 0x1FFF: " +
                    std::string(text));
    }
    d.alterAfterWrites = *count;
    d.alterAddress = *address;
    return true;
}

// The table lambdas capture name, v and the option structures by reference, so each reads the
// value and writes its field in place; both tables are rebuilt on every call. A flag given with
// '=' misses its entry and ends as an unknown option, as does --version with a value.
bool Parser::One(std::string_view name, std::optional<std::string_view> inlineValue) {
    SimOptions& o = result_.options;
    Identity& id = o.device.identity;
    FaultOptions& f = o.faults;
    inline_ = inlineValue;
    std::string_view v;
    using I16 = std::int16_t;
    using I32 = std::int32_t;
    using U32 = std::uint32_t;
    constexpr U32 kMaxU32 = std::numeric_limits<U32>::max();
    const std::map<std::string_view, std::function<bool()>> valued = {
        {"--tcp", [&] { return Next(name, v) && Tcp(v); }},
        {"--pty-link", [&] { return Next(name, v) && (o.pty = true, o.ptyLink = v, true); }},
        {"--firmware",
         [&] {
             return Next(name, v) && (v.size() <= link::kFirmwareTextSize
                                          ? (id.firmware = v, true)
                                          : Fail("--firmware: longer than 72 bytes"));
         }},
        {"--family",
         [&] { return Next(name, v) && Number<I32>(name, v, id.family, INT32_MIN, INT32_MAX); }},
        {"--model",
         [&] { return Next(name, v) && Number<I32>(name, v, id.model, INT32_MIN, INT32_MAX); }},
        {"--fw-version",
         [&] {
             // Identity numbers accept any value of their field type, negatives included.
             return Next(name, v) && Number<I16>(name, v, id.firmwareVersion, INT16_MIN, INT16_MAX);
         }},
        {"--pixels",
         [&] { return Next(name, v) && Number<I16>(name, v, id.pixels, INT16_MIN, INT16_MAX); }},
        {"--video-res",
         [&] {
             return Next(name, v) && Number<I16>(name, v, id.videoResolution, INT16_MIN, INT16_MAX);
         }},
        {"--seed",
         [&] {
             return Next(name, v) && Number<std::uint64_t>(name, v, o.device.seed, 0, UINT64_MAX);
         }},
        {"--tick-ms",
         [&] {
             // Whole milliseconds are stored as seconds, e.g. 250 becomes 0.25. ms is a local, so
             // a rejected value leaves tickSeconds unchanged.
             U32 ms = 0;
             return Next(name, v) && Number<U32>(name, v, ms, 1, 3600000) &&
                    (o.device.tickSeconds = ms / 1000.0, true);
         }},
        {"--baud", [&] { return Next(name, v) && Number<U32>(name, v, o.baud, 0, 10000000); }},
        {"--silent-order", [&] { return Next(name, v) && Orders(name, v, f.silentOrders); }},
        {"--delay-ms", [&] { return Next(name, v) && Number<U32>(name, v, f.delayMs, 0, 600000); }},
        {"--delay-order", [&] { return Next(name, v) && Orders(name, v, f.delayOrders); }},
        {"--bad-header-crc-order",
         [&] { return Next(name, v) && Orders(name, v, f.badHeaderCrcOrders); }},
        {"--bad-data-crc-order",
         [&] { return Next(name, v) && Orders(name, v, f.badDataCrcOrders); }},
        {"--error-reply", [&] { return Next(name, v) && OrderPairs(name, v, f.errorReplies); }},
        {"--reply-order", [&] { return Next(name, v) && OrderPairs(name, v, f.replyOrders); }},
        {"--reply-length",
         [&] { return Next(name, v) && OrderPairs(name, v, f.replyLengths) && LengthsFit(f); }},
        {"--fault-count",
         [&] { return Next(name, v) && Number<U32>(name, v, f.faultCount, 0, kMaxU32); }},
        {"--close-after",
         [&] { return Next(name, v) && Number<U32>(name, v, f.closeAfter, 0, kMaxU32); }},
        {"--fault-every",
         [&] { return Next(name, v) && Number<U32>(name, v, f.schedule.every, 0, kMaxU32); }},
        {"--fault-on", [&] { return Next(name, v) && Orders(name, v, f.schedule.orders); }},
        {"--fault-kinds", [&] { return Next(name, v) && FaultKinds(v, f.schedule.kinds); }},
        {"--log", [&] { return Next(name, v) && (o.logPath = v, true); }},
        {"--xflash-dump", [&] { return Next(name, v) && (o.xflashDumpPath = v, true); }},
        {"--xflash-alter", [&] { return Next(name, v) && FlashAlteration(v); }},
    };
    const std::map<std::string_view, std::function<void()>> flags = {
        {"--pty", [&] { o.pty = true; }},
        {"--still", [&] { o.device.still = true; }},
        {"--silent", [&] { f.silent = true; }},
        {"--help", [&] { o.help = true; }},
    };
    if (name == "--version" && !inlineValue) {
        o.version = true;
        return true;
    }
    if (const auto it = valued.find(name); it != valued.end()) {
        return it->second();
    }
    if (const auto it = flags.find(name); it != flags.end() && !inlineValue) {
        it->second();
        return true;
    }
    return Fail("unknown option: " + std::string(name) + " (see --help)");
}

// Only an argument starting with "--" is split, at its first '=': "--log=a=b" gives the value
// "a=b", while "-x=1" is looked up whole and fails. --help and --version only set fields, so
// parsing continues after them.
ParseResult Parser::Run() {
    while (index_ < args_.size() && result_.ok()) {
        const std::string_view arg = args_[index_++];
        const auto eq = arg.find('=');
        if (arg.starts_with("--") && eq != std::string_view::npos) {
            One(arg.substr(0, eq), arg.substr(eq + 1));
        } else {
            One(arg, std::nullopt);
        }
    }
    SimOptions& o = result_.options;
    // --pty or --pty-link alone leaves TCP off; with neither, TCP uses the host and port
    // SimOptions defaults to.
    if (!o.tcp && !o.pty) {
        o.tcp = true;
    }
    return std::move(result_);
}

} // namespace

// On error the options are partly filled and must not be used.
ParseResult ParseOptions(std::span<const std::string_view> args) {
    return Parser(args).Run();
}

std::string_view HelpText() {
    return kHelp;
}

} // namespace korvo::sim
