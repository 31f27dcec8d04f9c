#pragma once
// What the panel's operator chose for the Modbus TCP server: the settings file's keys for it,
// as the program uses them.
#include <string>
#include <string_view>

namespace korvo::plant {

// Only this machine may connect unless the operator names the line's address.
inline constexpr std::string_view kDefaultModbusAddress = "127.0.0.1:5020";

struct ModbusChoice {
    bool enabled = false;
    std::string address = std::string(kDefaultModbusAddress); // "[HOST:]PORT" as typed

    friend bool operator==(const ModbusChoice&, const ModbusChoice&) = default;
};

// "" when the choice can be used as it is: switched off (whatever was typed is kept for
// later), or an address the command line's --modbus would take too. Otherwise one line for the
// operator.
std::string ModbusChoiceProblem(const ModbusChoice& choice);

} // namespace korvo::plant
