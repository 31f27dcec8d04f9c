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
int RunAnnounced(SensorLink& link, const AnnouncedOrder& what, std::uint16_t param,
                 std::size_t replyBytesNeeded = 0) {
    if (link.RefuseIfBusy()) {
        return -1;
    }
    link.Status().Set(what.announcement);
    if (link.Exchange(what.order, param) != 1 || link.ReplyData().size() < replyBytesNeeded) {
        link.Status().Set(what.failure.For(link));
        return -1;
    }
    // Set again rather than only appended: a notice that came in during the wait must not end
    // up in front of the suffix.
    link.Status().Set(what.announcement);
    link.Status().Append(kOkSuffix);
    return 0;
}

} // namespace

int TeachSetpoint(SensorLink& link, params::ParameterFrame& frame) {
    constexpr std::size_t kSize = params::ParameterFrame::kSize;
    if (RunAnnounced(link, kTeach, 0, kSize) != 0) {
        return -1;
    }
    frame = params::ParameterFrame::FromBytes(link.ReplyData().first<kSize>());
    return 0;
}

int ResetOutputs(SensorLink& link) {
    return RunAnnounced(link, kReset, 0);
}

int SaveMasterVideoThreshold(SensorLink& link, std::uint16_t percent) {
    return RunAnnounced(link, kSaveMasterThreshold, percent);
}

int SaveSlaveVideoThreshold(SensorLink& link, std::uint16_t percent) {
    return RunAnnounced(link, kSaveSlaveThreshold, percent);
}

int ChangeSensorBaudRate(SensorLink& link, std::uint16_t newBaudIndex) {
    if (link.RefuseIfBusy()) {
        return -1;
    }
    if (link.Exchange(kOrderChangeBaudRate, newBaudIndex) != 1) {
        link.Status().Set("Timeout: changing RS-232-baudrate...");
        return -1;
    }
    link.Status().Set("Baudrate-change OK!");
    return 1;
}

} // namespace korvo::link
