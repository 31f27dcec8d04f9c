/*
 * A switched-off choice passes whatever was typed; a switched-on one must parse as a listen
 * address, port 0 included.
 */
#include "plant/modbus_choice.h"

#include "plant/listen_address.h"

namespace korvo::plant {

std::string ModbusChoiceProblem(const ModbusChoice& choice) {
    if (!choice.enabled || ParseListenAddress(choice.address)) {
        return {};
    }
    return "Modbus address: [HOST:]PORT with a port of 0 to 65535, e.g. 127.0.0.1:5020";
}

} // namespace korvo::plant
