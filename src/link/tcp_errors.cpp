/*
 * Maps a negative TCP-layer code to the operator's text through a fixed table indexed by the
 * code's size, with one generic text for codes below the table and "" for codes of 0 or above.
 */
#include "link/tcp_errors.h"

#include <array>

namespace korvo::link {
namespace {

// Index i holds the text of code -(i + 1).
constexpr std::array<std::string_view, 20> kTexts{
    "TCP UnableToRegisterService",
    "TCP UnableToEstablishConnection",
    "TCP ExistingServer",
    "TCP FailedToConnect",
    "TCP ServerNotRegistered",
    "TCP TooManyConversations",
    "TCP ReadFailed",
    "TCP WriteFailed",
    "TCP InvalidParameter",
    "TCP OutOfMemory",
    "TCP TimeOutError",
    "TCP NoConnectionEstablished",
    "TCP GeneralIOErr",
    "TCP ConnectionClosed",
    "TCP UnableToLoadWinsockDLL",
    "TCP IncorrectWinsockDLLVersion",
    "TCP NetworkSubsystemNotReady",
    "TCP ConnectionsStillOpen",
    "TCP DisconnectPending",
    "TCP InfoNotAvailable",
};

} // namespace

std::string_view TcpErrorText(int code) {
    if (code >= 0) {
        return "";
    }
    // The table has 20 rows, so -21 and every lower code fall past it and get the generic text.
    if (code < -static_cast<int>(kTexts.size())) {
        return "TCP Connection to server failed";
    }
    // For example, -3 gives index 2, "TCP ExistingServer".
    return kTexts[static_cast<std::size_t>(-code - 1)];
}

} // namespace korvo::link
