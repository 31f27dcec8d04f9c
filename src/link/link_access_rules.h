#pragma once
// Who may use the link now, and what becomes of an action asked for while it is held. The link
// carries one exchange at a time; an action that comes while a transfer loop or a multi-step
// operation holds it is kept for later or refused with its own text, never run beside it.
#include "measure/transfer_state.h"

#include <string_view>

namespace korvo::link {

enum class LinkHolder {
    None,
    MeasurementTransfer,
    VideoTransfer,
    // Multi-step work: device check, connection attempt, XFLASH write or read, threshold save,
    // baud change, a parameter get with its curves, a single order.
    Operation,
};

enum class LinkAction {
    StartMeasurement,
    StartVideo,
    Send,
    Get,
    Teach,
    Reset,
    SaveVideoThreshold,
    XFlashOrder,
    Connect,
    Disconnect,
    ChangeBaudRate,
    // The automatic threshold curve fetched when a mode selector switches to AUTO.
    FetchThresholdCurve,
    // A set read from RAM or EEPROM for a comparison only.
    CompareRead,
};

enum class AccessVerdict { RunNow, Keep, Refuse };

struct AccessDecision {
    AccessVerdict verdict = AccessVerdict::RunNow;
    // What the operator reads when the action is refused; empty for a silent refusal.
    std::string_view refusalText;
};

inline constexpr std::string_view kConnectBusyText =
    "Link busy - try again when the exchange has ended!";
inline constexpr std::string_view kCompareBusyText =
    "Link busy - press STOP before comparing with the sensor!";
inline constexpr std::string_view kThresholdSaveBusyText =
    "Link busy - press STOP before saving the video threshold!";

// After a loop ended on a failed exchange, the parameter and command buttons only keep their
// requests until the next START: the line has to be looked at first.
[[nodiscard]] AccessDecision DecideLinkAccess(LinkHolder holder, measure::TransferState transfer,
                                              LinkAction action);

} // namespace korvo::link
