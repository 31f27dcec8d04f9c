#pragma once
// The command table of korvo-ctl. Each command first turns its arguments into a runner (or a
// usage error) without touching the link; the runner then does the work on an open session.
#include "ctl_options.h"
#include "ctl_session.h"
#include "params/output_path.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::ctl {

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

using Runner = std::function<int(Session&)>;

struct Prepared {
    Runner run;
    std::optional<UsageError> error;
    // The runner opens the link itself when it needs it: statistics over a file and a diff of
    // two files need none, so no port is opened for them.
    bool opensLink = false;
    // The runner draws pictures, which needs fonts: a GUI application on the offscreen
    // platform, so it draws the same without a display.
    bool drawsPictures = false;
};

inline Prepared Refuse(std::string message) {
    return Prepared{{}, UsageError{std::move(message)}};
}

struct Command {
    std::string_view name;
    Prepared (*prepare)(std::span<const std::string> args);
};

// One group per file: echo, info, teach, reset, threshold, baud; get, send; measure, video, record;
// calib; stats, convert; diff; monitor.
std::span<const Command> DeviceCommands();
std::span<const Command> ParameterCommands();
std::span<const Command> MeasurementCommands();
std::span<const Command> CalibrationCommands();
std::span<const Command> StatisticsCommands();
std::span<const Command> DiffCommands();
std::span<const Command> MonitorCommands();

const Command* FindCommand(std::string_view name);
// Every command, group by group: the one list the usage text, the README and the manual page
// are held to.
std::vector<std::string_view> CommandNames();

// Where a command writes a file: a regular file or a new name. Otherwise says on stderr what
// stands there, sets `status` and gives the name back empty; nothing at the name is touched.
std::optional<params::OutputPath> WritableOutput(Session& s, const std::string& path,
                                                 std::string_view status);

// Exit code of a core operation's 1/0-or-negative result.
inline int ExitFor(bool succeeded) {
    return succeeded ? kExitOk : kExitFailed;
}

} // namespace korvo::ctl
