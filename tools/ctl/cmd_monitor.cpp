// monitor: the unattended measurement stream, to stdout and to an MQTT broker.
#include "ctl_commands.h"
#include "duration_text.h"
#include "monitor_run.h"
#include "plant/listen_address.h"
#include "plant/host_port.h"
#include "plant/plant_messages.h"

#include <algorithm>
#include <cmath>

namespace korvo::ctl {

namespace {

// At most one day in milliseconds.
constexpr long long kMaxIntervalMs = 86'400'000;
constexpr double kMaxGiveUpSeconds = 31'536'000.0; // a year

// Whole milliseconds only, as the interval has always been counted.
std::optional<std::int64_t> WholeMilliseconds(std::optional<double> seconds) {
    // A missing duration passes through as missing, so the caller's refusal covers both a bad
    // parse and an uneven value.
    if (!seconds) {
        return std::nullopt;
    }
    const double ms = *seconds * 1000.0;
    const double whole = std::round(ms);
    // The tolerance absorbs floating-point error, such as 0.1 s giving 100.00000000000001. A real
    // fraction fails: 0.0015 s is 1.5 ms and is refused, while 0.25 s gives 250.
    if (std::abs(ms - whole) > 1e-6) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(whole);
}
constexpr long long kMaxCount = 1'000'000'000;
constexpr long long kMaxQueue = 1'000'000;

// Names the host's fault when it is the host; the text itself only when it can be shown.
std::string BrokerProblem(std::string_view text) {
    // A fault found in the host part is reported in its own words, taking precedence over the
    // generic text.
    if (const std::string problem = plant::HostPartProblem(text); !problem.empty()) {
        return "--mqtt: " + problem;
    }
    // The given text is echoed only when every byte is printable ASCII above space. Otherwise the
    // message stops before it.
    const bool showable =
        std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
    return "--mqtt needs HOST:PORT with a port of 1 to 65535" +
           (showable ? ": " + std::string(text) : std::string());
}

// The MQTT options, all of which need --mqtt; a usage error when one does not fit.
std::optional<UsageError> ParseMqtt(const CommandArgs& parsed, MonitorRequest& request) {
    // Without --mqtt, the first of these options found in this order is named in the error.
    static constexpr std::string_view kNeedBroker[] = {
        "--topic", "--qos", "--client-id", "--cafile", "--user", "--password-file", "--queue"};
    const std::string* broker = parsed.Value("--mqtt");
    if (broker == nullptr) {
        for (const std::string_view option : kNeedBroker) {
            if (parsed.Has(option)) {
                return UsageError{std::string(option) + " needs --mqtt HOST:PORT"};
            }
        }
        return std::nullopt;
    }
    const auto target = ParseTcpTarget(*broker);
    if (!target) {
        return UsageError{BrokerProblem(*broker)};
    }
    const std::string* topic = parsed.Value("--topic");
    // A broker always needs a topic prefix, and the prefix is then checked by TopicPrefixProblem.
    if (topic == nullptr) {
        return UsageError{"--mqtt needs --topic PREFIX"};
    }
    if (const std::string problem = plant::TopicPrefixProblem(*topic); !problem.empty()) {
        return UsageError{"--topic: " + problem};
    }
    MqttSettings mqtt;
    mqtt.host = target->host;
    mqtt.port = target->tcpPort;
    mqtt.topicPrefix = *topic;
    if (const std::string* qos = parsed.Value("--qos")) {
        // The QoS can only be 0 or 1, and the queue bound 1 to kMaxQueue. When an option is
        // absent, MqttSettings keeps its own default.
        const auto value = ParseInteger(*qos, 0, 1);
        if (!value) {
            return UsageError{"--qos needs 0 or 1: " + *qos};
        }
        mqtt.qos = static_cast<int>(*value);
    }
    if (const std::string* queue = parsed.Value("--queue")) {
        const auto value = ParseInteger(*queue, 1, kMaxQueue);
        if (!value) {
            return UsageError{"--queue needs 1 to " + std::to_string(kMaxQueue) + " messages"};
        }
        mqtt.queueBound = static_cast<std::size_t>(*value);
    }
    // An absent option gives an empty string.
    const auto text = [&parsed](std::string_view option) {
        const std::string* value = parsed.Value(option);
        return value == nullptr ? std::string() : *value;
    };
    mqtt.clientId = text("--client-id");
    mqtt.caFile = text("--cafile");
    mqtt.user = text("--user");
    request.passwordFile = text("--password-file");
    // Has tests the option's presence, so --password-file with any value and no --user is refused.
    if (parsed.Has("--password-file") && mqtt.user.empty()) {
        return UsageError{"--password-file needs --user"};
    }
    request.mqtt = std::move(mqtt);
    return std::nullopt;
}

Prepared PrepareMonitor(std::span<const std::string> args) {
    // No --password: a password on the command line is in every process listing.
    static constexpr OptionSpec kOptions[] = {
        {"--interval"},         {"--count"},  {"--mqtt"}, {"--topic"},         {"--qos"},
        {"--client-id"},        {"--cafile"}, {"--user"}, {"--password-file"}, {"--queue"},
        {"--no-stdout", false}, {"--modbus"}, {"--give-up-after"}};
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, kOptions, 0, 0, parsed)) {
        return Prepared{{}, error};
    }
    MonitorRequest request;
    if (const std::string* interval = parsed.Value("--interval")) {
        // A bare number counts as milliseconds. The ceiling is passed in seconds (86400), and
        // WholeMilliseconds then refuses fractions of a millisecond.
        const auto ms = WholeMilliseconds(ParseDuration(
            *interval, BareUnit::Milliseconds, 0.0, static_cast<double>(kMaxIntervalMs) / 1000.0));
        if (!ms) {
            return Refuse("--interval needs 0 to " + std::to_string(kMaxIntervalMs) +
                          " ms (or with a unit: 100ms, 0.5s)");
        }
        request.intervalMs = *ms;
    }
    if (const std::string* giveUp = parsed.Value("--give-up-after")) {
        // A bare number counts as seconds, from 0.001 (1 ms) up to one year.
        const auto ms =
            WholeMilliseconds(ParseDuration(*giveUp, BareUnit::Seconds, 0.001, kMaxGiveUpSeconds));
        if (!ms) {
            return Refuse("--give-up-after needs 1 ms to 31536000 s (seconds, or with a unit: "
                          "500ms, 90s)");
        }
        request.giveUpAfterMs = *ms;
    }
    if (const std::string* count = parsed.Value("--count")) {
        // Zero is accepted here, unlike the measure and video --count.
        const auto n = ParseInteger(*count, 0, kMaxCount);
        if (!n) {
            return Refuse("--count needs 0 to " + std::to_string(kMaxCount) + " measurements");
        }
        request.count = *n;
    }
    if (auto error = ParseMqtt(parsed, request)) {
        return Prepared{{}, error};
    }
    if (const std::string* modbus = parsed.Value("--modbus")) {
        request.modbus = plant::ParseListenAddress(*modbus);
        if (!request.modbus) {
            return Refuse("--modbus needs [HOST:]PORT with a port of 0 to 65535: " + *modbus);
        }
    }
    request.toStdout = !parsed.Has("--no-stdout");
    // With stdout off, the run needs either a broker or a Modbus listener to send to.
    if (!request.toStdout && !request.mqtt && !request.modbus) {
        return Refuse("--no-stdout needs --mqtt: the measurements would go nowhere");
    }
    // Opened by the run, so that the first line already has the journal's form.
    return Prepared{[request](Session& s) { return RunMonitor(s, request); }, {}, true};
}

// The only command here. Its runner opens the link itself, through the flag passed in Prepared.
constexpr Command kCommands[] = {{"monitor", PrepareMonitor}};

} // namespace

std::span<const Command> MonitorCommands() {
    return kCommands;
}

} // namespace korvo::ctl
