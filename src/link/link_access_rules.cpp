#include "link/link_access_rules.h"

namespace korvo::link {

namespace {

bool IsParameterOrCommand(LinkAction action) {
    return action == LinkAction::Send || action == LinkAction::Get || action == LinkAction::Teach ||
           action == LinkAction::Reset;
}

} // namespace

AccessDecision DecideLinkAccess(LinkHolder holder, measure::TransferState transfer,
                                LinkAction action) {
    if (holder == LinkHolder::None) {
        if (transfer == measure::TransferState::Failed && IsParameterOrCommand(action)) {
            return {AccessVerdict::Keep, {}};
        }
        return {AccessVerdict::RunNow, {}};
    }
    switch (action) {
    case LinkAction::StartMeasurement:
    case LinkAction::StartVideo:
    case LinkAction::Send:
    case LinkAction::Get:
    case LinkAction::Teach:
    case LinkAction::Reset:
    case LinkAction::XFlashOrder:
        // Carried out as soon as the holder lets go: after the cycle, or after the operation.
        return {AccessVerdict::Keep, {}};
    case LinkAction::SaveVideoThreshold:
        // Asking the operator to uncover the section makes no sense while it cannot be done.
        return {AccessVerdict::Refuse, kThresholdSaveBusyText};
    case LinkAction::Connect:
    case LinkAction::Disconnect:
    case LinkAction::ChangeBaudRate:
        // Closing or reopening the way to the sensor under a running exchange would break it.
        return {AccessVerdict::Refuse, kConnectBusyText};
    case LinkAction::CompareRead:
        // Read between two cycles, the set could already be another one when the operator
        // looks at the result: the comparison waits for a stopped link.
        return {AccessVerdict::Refuse, kCompareBusyText};
    case LinkAction::FetchThresholdCurve:
        // The next get or video cycle brings the curve; nothing to tell.
        return {AccessVerdict::Refuse, {}};
    }
    return {AccessVerdict::Refuse, {}};
}

} // namespace korvo::link
