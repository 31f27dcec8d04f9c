#pragma once
// How the start-up ended, and the words that say why: the layout opens on its measuring page
// when the device is ready, on the connection page otherwise.
#include "device/device_check.h"
#include "link/open_result.h"

#include <string>

namespace korvo::app {

enum class StartupOutcome { LinkNotOpened, DeviceRefused, Ready };

struct StartupResult {
    StartupOutcome outcome = StartupOutcome::LinkNotOpened;
    link::OpenResult link;
    // Run only on an opened link.
    device::DeviceCheckResult check;

    bool Ready() const { return outcome == StartupOutcome::Ready; }
    // The status text the start-up ended with.
    const std::string& Reason() const {
        return outcome == StartupOutcome::LinkNotOpened ? link.status : check.reason;
    }
};

} // namespace korvo::app
