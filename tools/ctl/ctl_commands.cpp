#include "ctl_commands.h"

namespace korvo::ctl {

const Command* FindCommand(std::string_view name) {
    for (const auto group :
         {DeviceCommands(), ParameterCommands(), MeasurementCommands(), CalibrationCommands()}) {
        for (const Command& command : group) {
            if (command.name == name) {
                return &command;
            }
        }
    }
    return nullptr;
}

} // namespace korvo::ctl
