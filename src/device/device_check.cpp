/*
 * Decides whether the sensor behind an opened port is accepted, by a chain of link exchanges that
 * ends at the first refusal. The steps are echo, firmware text, designation, hardware information,
 * firmware version and calibration records, and an accepted device then has its parameter set read
 * from RAM. Each refusing step records itself through Refuse. The check writes into the link's own
 * StatusText, so whichever text was set last becomes the result's reason.
 */
#include "device/device_check.h"

#include "calib/calibration_transfer.h"

#include <array>
#include <string>

namespace korvo::device {

// The check is a sequence of the link's own exchanges.
using namespace korvo::link;

namespace {

// Versions are × 100. Only 400 to 409 are accepted, and up to 401 the video mode selectors are
// dimmed.
constexpr int kFirstFirmwareVersion = 400;
constexpr int kLastFirmwareVersion = 409;
constexpr int kLastVersionWithoutVideoModes = 401;

// A firmware text beginning with prefix is refused with this popup and status line; buttonsUsable
// leaves the link buttons undimmed.
struct DesignationRow {
    std::string_view prefix;
    Designation designation;
    bool buttonsUsable;
    std::string_view popup;
    std::string_view status;
};

// These are checked before kRefusedDesignations because both also begin with its "KORVO-DX"
// prefix.
constexpr std::array<std::string_view, 2> kMasterSlaveModels = {"KORVO-DX-6-HUB7-3Q",
                                                                "KORVO-DX-8-HUB7-3Q"};

// Each designation appears once, so at most one row matches in DesignationAccepted.
constexpr std::array<DesignationRow, 4> kRefusedDesignations = {{
    {"KORVO-DX", Designation::KorvoDx, false,
     "Incompatible hardware detected!\nPlease use KORVO-DX-Rivev software!",
     "Please use KORVO-DX-Rivev software!"},
    {"KORVO-QF", Designation::KorvoQf, false,
     "Incompatible hardware detected!\nPlease use KORVO-QF-Rivev software!",
     "Please use KORVO-QF-Rivev software!"},
    {"RPN12", Designation::Rpn12, true,
     "Halvex RPN-TOOL firmware-version detected!\nPlease use RPN-TOOL-V4.x software!",
     "Please use RPN-TOOL-V4.x software!"},
    {"VELTORA", Designation::Veltora, false,
     "Incompatible hardware detected!\nPlease use VELTORA-Rivev software version!",
     "Please use VELTORA-Rivev software version!"},
}};

class Check {
  public:
    // status_ is the link's StatusText, so the exchanges' own texts and the check's texts
    // overwrite one another.
    explicit Check(DeviceCheckContext& c) : c_(c), status_(c.link.Status()) {}

    DeviceCheckResult Run() {
        // The && chain stops at the first step that returns false, and result_.step then holds the
        // step Refuse recorded.
        if (Echo() && FirmwareInfo() && DesignationAccepted() && HardwareInfo() &&
            VersionAccepted() && CalibrationRecords()) {
            // The RAM read is shown but not judged. The status is then reset to the firmware text,
            // which becomes the reason of an accepted check.
            const auto got = GetFrame(c_.link, params::ParameterSource::Ram, c_.frame, c_.curves,
                                      c_.getFrameContext);
            c_.observer.ShowReceivedFrame(got, status_.str());
            status_.Set(c_.device.firmwareText);
            result_.step = DeviceCheckStep::Complete;
        }
        c_.observer.ShowStatus(status_.str());
        result_.reason = status_.str();
        return result_;
    }

  private:
    bool Refuse(DeviceCheckStep step) {
        // A device that failed a later step keeps no usable buttons from an earlier one.
        if (step >= DeviceCheckStep::HardwareInfo) {
            c_.observer.SetLinkButtonsDimmed(true);
        }
        result_.step = step;
        return false;
    }

    void Attention(std::string_view popup, std::string_view status) {
        c_.observer.ShowPopup(kAttentionTitle, popup);
        status_.Set(status);
    }

    bool Echo() {
        if (EchoCheck(c_.link, c_.observer)) {
            return true;
        }
        c_.observer.DimAcceptButton();
        c_.observer.RememberPreviousComPort();
        c_.observer.SetLinkButtonsDimmed(true);
        return Refuse(DeviceCheckStep::Echo);
    }

    bool FirmwareInfo() {
        if (c_.pause) {
            c_.pause(kPauseAfterEchoSeconds);
        }
        // A reply too short for the firmware text area is refused too, and this text replaces the
        // link's own time-out text.
        if (ReadFirmwareInfo(c_.link, c_.device, c_.observer) < 0 ||
            !c_.link.ReplyHolds(kFirmwareTextSize)) {
            status_.Set("Timeout/Error reading firmware-info!");
            return Refuse(DeviceCheckStep::FirmwareInfo);
        }
        return true;
    }

    bool DesignationAccepted() {
        const Designation found = ClassifyDesignation(c_.device.firmwareText);
        result_.designation = found;
        c_.device.deviceCompatible = found == Designation::MasterSlave;
        if (c_.device.deviceCompatible) {
            c_.observer.SetLinkButtonsDimmed(false);
            return true;
        }
        // An Unknown designation matches no row, so there is no popup and the status keeps the
        // firmware text that ReadFirmwareInfo set.
        c_.observer.SetLinkButtonsDimmed(true);
        for (const auto& row : kRefusedDesignations) {
            if (row.designation != found) {
                continue;
            }
            if (row.buttonsUsable) {
                c_.observer.SetLinkButtonsDimmed(false);
            }
            Attention(row.popup, row.status);
            status_.Append("\n");
            c_.observer.ShowConnectStatus(status_.str());
        }
        return Refuse(DeviceCheckStep::Designation);
    }

    bool HardwareInfo() {
        if (!ReadHardwareInfo(c_.link, c_.device, c_.observer)) {
            status_.Set("Error reading HARDWARE-info!");
            return Refuse(DeviceCheckStep::HardwareInfo);
        }
        return true;
    }

    bool VersionAccepted() {
        const int version = c_.device.hardwareInfo.FirmwareVersion();
        result_.firmwareVersion = version;
        // Example: 399 gets the 3.xx popup and 410 the newer-firmware one; both reach Refuse
        // below.
        if (version < kFirstFirmwareVersion) {
            Attention("Incompatible firmware detected!\nPlease use KORVO-DX-MS-Rivev software "
                      "Ver. 3.xx !",
                      "Please use KORVO-DX-MS-Rivev Ver. 3.xx !");
        } else if (version > kLastFirmwareVersion) {
            Attention("Incompatible or newer firmware detected!\nPlease use KORVO-DX-MS-Rivev "
                      "software newer than V4.0 !",
                      "Please use KORVO-DX-MS-Rivev software newer than V4.0 !");
        } else {
            // 400 and 401 dim the selectors, while 402 to 409 leave them usable.
            c_.device.videoModeSelectorsDimmed = version <= kLastVersionWithoutVideoModes;
            if (c_.device.videoModeSelectorsDimmed) {
                c_.observer.DimVideoModeSelectors();
            }
            return true;
        }
        return Refuse(DeviceCheckStep::FirmwareVersion);
    }

    bool CalibrationRecords() {
        const LinkResult read =
            calib::ReadCalibrationRecords(c_.link, c_.masterRecord, c_.slaveRecord);
        // Stored even when the read failed, so the result tells a failed read from one never
        // tried.
        result_.recordsRead = read;
        c_.observer.ShowMainStatus(status_.str());
        if (!Succeeded(read)) {
            status_.Set("Error reading Xflash-Data");
            return Refuse(DeviceCheckStep::CalibrationRecords);
        }
        c_.observer.ShowCalibrationRecords(c_.masterRecord, c_.slaveRecord);
        return true;
    }

    DeviceCheckContext& c_;
    StatusText& status_;
    DeviceCheckResult result_;
};

} // namespace

// One instance shared by all callers, whose calls do nothing.
DeviceCheckObserver& NoDeviceCheckObserver() {
    static DeviceCheckObserver none;
    return none;
}

// Example: "KORVO-DX-8-HUB7-3Q V4.05" gives MasterSlave, "KORVO-DX-4 V4.05" gives KorvoDx, and a
// text matching no prefix gives Unknown.
Designation ClassifyDesignation(std::string_view firmwareText) {
    for (const auto model : kMasterSlaveModels) {
        if (firmwareText.starts_with(model)) {
            return Designation::MasterSlave;
        }
    }
    for (const auto& row : kRefusedDesignations) {
        if (firmwareText.starts_with(row.prefix)) {
            return row.designation;
        }
    }
    return Designation::Unknown;
}

DeviceCheckResult CheckDevice(DeviceCheckContext& context) {
    return Check(context).Run();
}

} // namespace korvo::device
