/*
 * Checks when a Modbus choice is usable with ModbusChoiceProblem. A switched-off choice passes
 * with any address text. A switched-on one passes only for a bare port or a host:port, with no
 * stray spaces and no port above 65535. A refusal is a non-empty text. The test also checks that
 * the default choice matches the AppSettings defaults.
 */
#include "params/app_settings.h"
#include "plant/modbus_choice.h"

#include <gtest/gtest.h>

namespace korvo::plant {
namespace {

// Switched off, whatever was typed stays for later; switched on, only what --modbus takes.
TEST(ModbusChoice, OnlyAServedAddressMustBeUsable) {
    struct Case {
        bool enabled;
        const char* address;
        bool usable;
    };
    const Case cases[] = {
        {false, "", true},          {false, "plc", true},         {true, "5020", true},
        {true, "0", true},          {true, "10.0.4.2:502", true}, {true, "[::1]:5020", true},
        {true, "", false},          {true, "70000", false},       {true, "plc", false},
        {true, "10.0.4.2:", false}, {true, ":502", false},        {true, " 5020", false},
    };
    for (const Case& c : cases) {
        const std::string problem = ModbusChoiceProblem({c.enabled, c.address});
        EXPECT_EQ(problem.empty(), c.usable) << c.enabled << " '" << c.address << "'";
        if (!c.usable) {
            // rfind with start position 0 looks only at the beginning, so this passes just when
            // the refusal text begins with the prefix.
            EXPECT_EQ(problem.rfind("Modbus address: ", 0), 0U) << problem;
        }
    }
}

TEST(ModbusChoice, StartsOffOnThisMachineOnly) {
    const ModbusChoice choice;
    EXPECT_FALSE(choice.enabled);
    EXPECT_EQ(choice.address, "127.0.0.1:5020");
    // A settings file without the keys starts the same.
    EXPECT_EQ(params::AppSettings{}.modbusEnabled, choice.enabled);
    EXPECT_EQ(params::AppSettings{}.modbusAddress, choice.address);
    // The default address must pass on its own once switched on, so turning Modbus on without
    // typing anything still gives a usable choice.
    EXPECT_EQ(ModbusChoiceProblem({true, choice.address}), "");
}

} // namespace
} // namespace korvo::plant
