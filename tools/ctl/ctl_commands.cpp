/*
 * Finds commands by name in the group tables and checks output paths for the commands that write
 * files. FindCommand and CommandNames walk the same group list in the same order, so CommandNames
 * lists the names in that order, and if a name appeared twice, FindCommand would return the first.
 */
#include "ctl_commands.h"

namespace korvo::ctl {

namespace {

constexpr std::span<const Command> (*kGroups[])() = {
    DeviceCommands,     ParameterCommands, MeasurementCommands, CalibrationCommands,
    StatisticsCommands, DiffCommands,      MonitorCommands};

} // namespace

// Returns a pointer into the span that the matching group gives back, or nullptr for an unknown
// name.
const Command* FindCommand(std::string_view name) {
    for (const auto group : kGroups) {
        for (const Command& command : group()) {
            if (command.name == name) {
                return &command;
            }
        }
    }
    return nullptr;
}

std::vector<std::string_view> CommandNames() {
    std::vector<std::string_view> names;
    for (const auto group : kGroups) {
        for (const Command& command : group()) {
            names.push_back(command.name);
        }
    }
    return names;
}

std::optional<params::OutputPath> WritableOutput(Session& s, const std::string& path,
                                                 std::string_view status) {
    params::OutputPath output = params::ExamineOutputPath(path);
    // On refusal, the path's problem goes to stderr and the caller's status text is set; the
    // caller stops on nullopt.
    if (!output.Writable()) {
        s.Note(params::RefusedOutputText(path, output.kind));
        s.Status().Set(status);
        return std::nullopt;
    }
    return output;
}

} // namespace korvo::ctl
