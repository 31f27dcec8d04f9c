#pragma once
// korvo-ctl monitor: the unattended measurement stream of one sensor pair, for a service
// manager. It survives a lost link by reconnecting, but only to the pair it first saw.
#include "ctl_session.h"
#include "plant/host_port.h"
#include "platform/mqtt_publisher.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvo::ctl {

using platform::MqttPublisher;
using platform::MqttSettings;

// The monitor's own exit statuses beside 0, 1 and 2 of every command.
inline constexpr int kExitGaveUp = 3;     // --give-up-after passed without reaching the pair
inline constexpr int kExitStdoutGone = 4; // the reader of stdout went away

struct MonitorRequest {
    std::int64_t intervalMs = 100; // 0: as fast as the line answers
    std::int64_t count = 0;        // measurements before a clean end; 0: until stopped
    // How long the pair may stay out of reach, at the start or after a loss, before the run
    // ends with kExitGaveUp; 0: it is waited for without end.
    std::int64_t giveUpAfterMs = 0;
    bool toStdout = true;
    std::optional<MqttSettings> mqtt;
    std::string passwordFile; // read at the start; else the credential, else KORVO_MQTT_PASSWORD
    std::optional<plant::HostPort> modbus; // where the Modbus TCP server listens
};

int RunMonitor(Session& session, const MonitorRequest& request);

} // namespace korvo::ctl
