/*
 * Checks the fixed tables that turn serial and TCP layer error codes into user texts, the
 * baud-rate index table with its two different fallbacks, and the link settings' start values,
 * including how the TCP port text becomes a number. Each table test loops over its rows and
 * streams the input on failure, so the failing row is named.
 */
#include "link/baud_rate.h"
#include "link/link_settings.h"
#include "link/serial_errors.h"
#include "link/tcp_errors.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace korvo::link {
namespace {

// One row of an error table: a layer's return code and the exact text expected for it.
struct CodeText {
    int code;
    const char* text;
};

// Known negative codes have their own texts; any other negative code, down to INT_MIN, falls back
// to the generic RS-232 text, while zero and positive codes give an empty string.
TEST(SerialErrorText, EveryCodeOfTheSerialLayer) {
    const CodeText table[] = {
        {-1, "Unknown system error"},
        {-2, "Invalid port number"},
        {-3, "Port is not open"},
        {-4, "Unknown I/0 error"},
        {-6, "No serial port found"},
        {-7, "Cannot open port"},
        {-13, "Invalid parameter"},
        {-99, "Timeout"},
        {-5, "RS-232 error!"},
        {-8, "RS-232 error!"},
        {-12, "RS-232 error!"},
        {-14, "RS-232 error!"},
        {-98, "RS-232 error!"},
        {-100, "RS-232 error!"},
        {INT_MIN, "RS-232 error!"},
        {0, ""},
        {1, ""},
    };
    for (const auto& row : table) {
        EXPECT_EQ(SerialErrorText(row.code), row.text) << row.code;
    }
}

// Codes -1 to -21 each have their own text, and the text of -21 is also the fallback for any lower
// code; zero gives an empty string.
TEST(TcpErrorText, EveryCodeOfTheTcpLayer) {
    const CodeText table[] = {
        {-1, "TCP UnableToRegisterService"},
        {-2, "TCP UnableToEstablishConnection"},
        {-3, "TCP ExistingServer"},
        {-4, "TCP FailedToConnect"},
        {-5, "TCP ServerNotRegistered"},
        {-6, "TCP TooManyConversations"},
        {-7, "TCP ReadFailed"},
        {-8, "TCP WriteFailed"},
        {-9, "TCP InvalidParameter"},
        {-10, "TCP OutOfMemory"},
        {-11, "TCP TimeOutError"},
        {-12, "TCP NoConnectionEstablished"},
        {-13, "TCP GeneralIOErr"},
        {-14, "TCP ConnectionClosed"},
        {-15, "TCP UnableToLoadWinsockDLL"},
        {-16, "TCP IncorrectWinsockDLLVersion"},
        {-17, "TCP NetworkSubsystemNotReady"},
        {-18, "TCP ConnectionsStillOpen"},
        {-19, "TCP DisconnectPending"},
        {-20, "TCP InfoNotAvailable"},
        {-21, "TCP Connection to server failed"},
        {INT_MIN, "TCP Connection to server failed"},
        {0, ""},
    };
    for (const auto& row : table) {
        EXPECT_EQ(TcpErrorText(row.code), row.text) << row.code;
    }
}

// Indices 0 to 4 give the same rate from both functions; outside that range the plain lookup falls
// back to 115200 and the lookup after a baud change to 19200, so the two cannot share one
// fallback.
TEST(BaudRate, IndexTableAndItsTwoFallbacks) {
    const int rates[] = {9600, 19200, 38400, 57600, 115200};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(BaudRateForIndex(i), rates[i]);
        EXPECT_EQ(BaudRateAfterBaudChange(i), rates[i]);
    }
    for (int outside : {-1, 5, 7, 65535}) {
        EXPECT_EQ(BaudRateForIndex(outside), 115200) << outside;
        EXPECT_EQ(BaudRateAfterBaudChange(outside), 19200) << outside;
    }
}

TEST(LinkSettings, StartValues) {
    const LinkSettings s;
    EXPECT_EQ(s.commType, base::CommType::Rs232);
    EXPECT_EQ(s.comPort, 1);
    // Index 4 selects 115200 in the baud table checked above.
    EXPECT_EQ(s.baudIndex, 4);
    EXPECT_EQ(s.ipAddress, "");
    EXPECT_EQ(s.tcpPort, "10001");
    // The port text and its parsed number must agree in the start values.
    EXPECT_EQ(s.TcpPortNumber(), 10001);
}

// Parsing keeps the leading digits only ("80abc" gives 80), skips leading space (" 23" gives 23),
// gives 0 for empty, non-numeric or negative text, and clamps a number too large for an int to
// INT_MAX.
TEST(LinkSettings, TcpPortNumberTakesTheLeadingDigits) {
    const struct {
        const char* text;
        int port;
    } cases[] = {
        {"10001", 10001}, {"80abc", 80}, {"", 0},  {"abc", 0},
        {"-5", 0},        {" 23", 23},   {"0", 0}, {"99999999999999999999", INT_MAX},
    };
    for (const auto& c : cases) {
        LinkSettings s;
        s.tcpPort = c.text;
        EXPECT_EQ(s.TcpPortNumber(), c.port) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace korvo::link
