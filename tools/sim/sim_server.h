#pragma once
// The sim's single-threaded event loop: the TCP listener, at most one TCP client, the
// pseudo-terminal, and the timers of paced and delayed replies, all in one ppoll.
#include "sim/sim_options.h"

namespace korvo::sim {

// Runs until SIGINT or SIGTERM; returns the process exit code.
int RunSimServer(const SimOptions& options);

} // namespace korvo::sim
