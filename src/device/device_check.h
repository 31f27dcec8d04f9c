#pragma once
// The check that runs after a port opened: is this the MASTER/SLAVE electronics the program
// is made for, and which display settings does it need? The panels take part only through
// DeviceCheckObserver, so the decisions can be tested without them.
#include "calib/calibration_record.h"
#include "link/device_state.h"
#include "link/parameter_transfer.h"
#include "link/sensor_link.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvo::device {

using link::DeviceState;
using link::GetFrameContext;
using link::GetFrameResult;
using link::ReceivedCurves;
using link::SensorLink;

// What the panels do during a check. Every call happens at the point of the sequence where
// the operator would see it; popups are modal, so the check goes on only after they return.
class DeviceCheckObserver {
  public:
    virtual ~DeviceCheckObserver() = default;

    // The status lines of PANEL, ConnectPanel, TSDPANEL and TouchConnectPanel.
    virtual void ShowStatus(std::string_view /*text*/) {}
    // The status line of PANEL only.
    virtual void ShowMainStatus(std::string_view /*text*/) {}
    // The status box of ConnectPanel.
    virtual void ShowConnectStatus(std::string_view /*text*/) {}
    virtual void SetStatusToolTip(std::string_view /*text*/) {}
    virtual void ShowPopup(std::string_view /*title*/, std::string_view /*text*/) {}
    virtual void SetLinkButtonsDimmed(bool /*dim*/) {}
    virtual void DimAcceptButton() {}
    // The COM port of the connection dialog becomes the one Discard returns to.
    virtual void RememberPreviousComPort() {}
    // A hardware read was applied: video graph axes, sensor text box, gain/conversion lists,
    // tolerance increment and result decimals as the state now says.
    virtual void ApplyHardwareSettings(const DeviceState& /*device*/) {}
    virtual void DimVideoModeSelectors() {}
    virtual void ShowCalibrationRecords(const calib::CalibrationRecord& /*master*/,
                                        const calib::CalibrationRecord& /*slave*/) {}
    // The parameter set was read from RAM: show frame and curves as the get button would,
    // with the StatusText the get left.
    virtual void ShowReceivedFrame(const GetFrameResult& /*result*/, std::string_view /*status*/) {}
};

// For callers that have no panels (command line, tests).
DeviceCheckObserver& NoDeviceCheckObserver();

inline constexpr std::string_view kAttentionTitle = "Attention !!!";
inline constexpr double kPauseAfterEchoSeconds = 0.05;

struct DeviceCheckContext {
    SensorLink& link;
    DeviceState& device;
    calib::CalibrationRecord& masterRecord;
    calib::CalibrationRecord& slaveRecord;
    // The last step reads these from the sensor's RAM; its outcome does not decide the check.
    params::ParameterFrame& frame;
    ReceivedCurves& curves;
    DeviceCheckObserver& observer;
    // Waits without blocking the panels; empty means no wait.
    std::function<void(double seconds)> pause;
    GetFrameContext getFrameContext{};
};

// How far the check came: the step that refused the device, or Complete.
enum class DeviceCheckStep {
    Echo,
    FirmwareInfo,
    Designation,
    HardwareInfo,
    FirmwareVersion,
    CalibrationRecords,
    Complete,
};

// Which designation the firmware text begins with.
enum class Designation { NotRead, MasterSlave, KorvoDx, KorvoQf, Rpn12, Veltora, Unknown };

struct DeviceCheckResult {
    // The step that refused the device, or Complete.
    DeviceCheckStep step = DeviceCheckStep::Echo;
    Designation designation = Designation::NotRead;
    int firmwareVersion = 0; // × 100, 0 until the hardware information was read
    // The XFLASH read of the calibration records, once it was tried.
    std::optional<link::LinkResult> recordsRead;
    // The status text the check ended with: the firmware text when accepted, else why not.
    std::string reason;
    bool Accepted() const { return step == DeviceCheckStep::Complete; }
};

// Order 5. Shows the outcome on the four status lines.
[[nodiscard]] bool EchoCheck(SensorLink& link,
                             DeviceCheckObserver& observer = NoDeviceCheckObserver());

// Order 7. The reply's data length, or -1. Fills firmwareRawText and firmwareText.
[[nodiscard]] int ReadFirmwareInfo(SensorLink& link, DeviceState& device,
                                   DeviceCheckObserver& observer = NoDeviceCheckObserver());

// Order 10. False when the exchange failed or a hardware reply is too short to hold the
// record; a reply of another order is stored but not applied, and counts as read.
[[nodiscard]] bool ReadHardwareInfo(SensorLink& link, DeviceState& device,
                                    DeviceCheckObserver& observer = NoDeviceCheckObserver());

[[nodiscard]] DeviceCheckResult CheckDevice(DeviceCheckContext& context);

// The rules behind the steps, on plain values. The firmware text has its control bytes
// escaped (escaped_text.h) and is cut to 71 characters.
std::string BuildFirmwareText(std::string_view rawText);
Designation ClassifyDesignation(std::string_view firmwareText);
// Pixel range, video scale and family settings from device.hardwareInfo.
void ApplyHardwareInfo(DeviceState& device);

} // namespace korvo::device
