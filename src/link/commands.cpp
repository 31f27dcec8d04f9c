#include "link/commands.h"

#include "link/link_wording.h"
#include "link/orders.h"

#include <string_view>

namespace korvo::link {
namespace {

constexpr std::string_view kOkSuffix = " -> Ok!";

struct AnnouncedOrder {
    std::uint8_t order;
    std::string_view announcement;
    LinkWording failure;
};

constexpr AnnouncedOrder kTeach{
    kOrderTeachSetpoint,
    "TEACH new setpoint value ...",
    {"Teach-Error:Timeout RS232-Line!", "Teach-Error:Timeout TCP-Server-error!"}};
constexpr AnnouncedOrder kReset{
    kOrderResetOutputs,
    "RESET analog/digital output ...",
    {"Reset-Error:Timeout RS232-Line!", "Reset-Error:Timeout TCP-Server-error!"}};
constexpr AnnouncedOrder kSaveMasterThreshold{
    kOrderSaveMasterVideoThreshold,
    "SAVE MASTER video-threshold to EEPROM ...",
    {"VTHD-MA Write-Error:Timeout RS232-Line!", "VTHD-MA Write-Error:Timeout TCP-Server-error!"}};
constexpr AnnouncedOrder kSaveSlaveThreshold{
    kOrderSaveSlaveVideoThreshold,
    "SAVE SLAVE video-threshold to EEPROM ...",
    {"VTHD-SL Write-Error:Timeout RS232-Line!", "VTHD-SL Write-Error:Timeout TCP-Server-error!"}};

// Announces the order, runs it and ends with " -> Ok!" or the order's failure text. A reply
// with fewer data bytes than the caller will read counts as a failure: the rest of RxBuffer is
// zeros, not sensor data.
LinkResult RunAnnounced(SensorLink& link, const AnnouncedOrder& what, std::uint16_t param,
                        std::size_t replyBytesNeeded = 0) {
    if (link.RefuseIfBusy()) {
        return LinkResult::Failed;
    }
    link.Status().Set(what.announcement);
    if (!Succeeded(link.Exchange(what.order, param)) || !link.ReplyHolds(replyBytesNeeded)) {
        link.Status().Set(what.failure.For(link));
        return LinkResult::Failed;
    }
    // Set again rather than only appended: a notice that came in during the wait must not end
    // up in front of the suffix.
    link.Status().Set(what.announcement);
    link.Status().Append(kOkSuffix);
    return LinkResult::Ok;
}

} // namespace

LinkResult TeachSetpoint(SensorLink& link, params::ParameterFrame& frame) {
    constexpr std::size_t kSize = params::ParameterFrame::kSize;
    if (!Succeeded(RunAnnounced(link, kTeach, 0, kSize))) {
        return LinkResult::Failed;
    }
    frame = params::ParameterFrame::FromBytes(link.ReplyData().first<kSize>());
    return LinkResult::Ok;
}

LinkResult ResetOutputs(SensorLink& link) {
    return RunAnnounced(link, kReset, 0);
}

LinkResult SaveMasterVideoThreshold(SensorLink& link, std::uint16_t percent) {
    return RunAnnounced(link, kSaveMasterThreshold, percent);
}

LinkResult SaveSlaveVideoThreshold(SensorLink& link, std::uint16_t percent) {
    return RunAnnounced(link, kSaveSlaveThreshold, percent);
}

LinkResult ChangeSensorBaudRate(SensorLink& link, std::uint16_t newBaudIndex) {
    if (link.RefuseIfBusy()) {
        return LinkResult::Failed;
    }
    if (!Succeeded(link.Exchange(kOrderChangeBaudRate, newBaudIndex))) {
        link.Status().Set("Timeout: changing RS-232-baudrate...");
        return LinkResult::Failed;
    }
    link.Status().Set("Baudrate-change OK!");
    return LinkResult::Ok;
}

} // namespace korvo::link
