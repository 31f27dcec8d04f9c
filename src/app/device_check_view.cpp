/*
 * Connects the sensor family check to the panels. CheckDevice holds the link for one operation and
 * builds a check context from the app state's device, both sensors' calibration records and auto
 * curves, and the parameter frame. It then hands that context to device::CheckDevice. The check
 * reports back through PanelDeviceCheckObserver, which writes status texts, popups, dimmed control
 * sets, family settings and calibration records onto the desktop and touch layouts. Between echo
 * and firmware request the check pauses through PauseWithoutUserInput. An accepted device's
 * identity is then published, and the Modbus side also gets the frame's evaluation mode.
 */
#include "app/device_check_view.h"

#include "app/app_context.h"
#include "app/control_sets.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/parameter_pages.h"
#include "app/handlers/sensor_operations.h"
#include "device/device_check.h"
#include "params/parameter_frame.h"
#include "plant/device_identity.h"
#include "platform/ui_pause.h"
#include "ui_CalibPanel.h"
#include "ui_ConnectPanel.h"
#include "ui_TouchCalibPanel.h"
#include "ui_TouchConnectPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <string>

namespace korvo::app {
namespace {

// Single step given to the upper and lower tolerance spin boxes of both layouts when the device
// state asks for tenth steps.
constexpr double kToleranceStepTenth = 0.1;

// The check's view onto the panels: each override turns one report of the check into writes to
// status places, popups, control sets or page fields. It keeps the context and the curves by
// reference, so it lives only as long as the locals of CheckDevice that it points at.
class PanelDeviceCheckObserver final : public device::DeviceCheckObserver {
  public:
    PanelDeviceCheckObserver(AppContext& context, const link::ReceivedCurves& curves)
        : c_(context), curves_(curves) {}

    void ShowStatus(std::string_view text) override { c_.status.ShowAll(text); }
    void ShowMainStatus(std::string_view text) override { c_.status.ShowMain(text); }
    void ShowConnectStatus(std::string_view text) override { c_.status.ShowConnectBox(text); }

    // find gives npos when the text holds no NUL, and substr(0, npos) then keeps the whole text.
    void SetStatusToolTip(std::string_view text) override {
        // The raw firmware text is padded with NUL bytes.
        c_.status.SetMainToolTip(text.substr(0, text.find('\0')));
    }

    void ShowPopup(std::string_view title, std::string_view text) override {
        c_.popups.Message(StatusQString(title), StatusQString(text));
    }

    // The check speaks of dimming while SetControlsEnabled takes "enabled", hence the negation.
    void SetLinkButtonsDimmed(bool dim) override {
        SetControlsEnabled(c_.panels, ControlSet::LinkButtons, !dim);
    }

    void DimAcceptButton() override {
        SetControlsEnabled(c_.panels, ControlSet::AcceptSettings, false);
    }

    // Reads the COM port spin box of the window in use (touch or desktop) and stores its value,
    // cast to 16 bits, in discardTo.comPort.
    void RememberPreviousComPort() override {
        const QSpinBox* port = c_.state.touchMode ? c_.panels.TouchConnectPanel().NUMrs232comport
                                                  : c_.panels.ConnectPanel().NUMrs232comport;
        c_.state.discardTo.comPort = static_cast<std::uint16_t>(port->value());
    }

    // Sensor info and the chart scale are taken every time; gain labels and the tenth tolerance
    // step only when the device state carries them.
    void ApplyHardwareSettings(const link::DeviceState& device) override {
        ShowSensorInfo(device);
        if (device.gainListLabels) {
            ShowGainLabels(*device.gainListLabels);
        }
        if (device.toleranceStepTenth) {
            for (const LayoutControls& layout :
                 {DesktopControls(c_.panels), TouchControls(c_.panels)}) {
                layout.common.upperTolerance->setSingleStep(kToleranceStepTenth);
                layout.common.lowerTolerance->setSingleStep(kToleranceStepTenth);
            }
        }
        // The chart scale of the family holds until the next shown frame sets it by the
        // evaluation mode; the video axes and the result decimals are read from the device
        // state by the graphs when they draw.
        c_.state.eval.ChartMaxMm = static_cast<std::int32_t>(device.chartMaxMm);
        c_.state.eval.ChartMinMm = static_cast<std::int32_t>(device.chartMinMm);
    }

    void DimVideoModeSelectors() override {
        SetControlsEnabled(c_.panels, ControlSet::VideoModeSelectors, false);
    }

    // Each record goes to its own page fields; the touch calibration page's offset display shows
    // the master's offset in mm, so 2500 µm shows as 2.5.
    void ShowCalibrationRecords(const calib::CalibrationRecord& master,
                                const calib::CalibrationRecord& slave) override {
        ShowRecord(CalibRecordControls(c_.panels, params::Sensor::Master), master);
        ShowRecord(CalibRecordControls(c_.panels, params::Sensor::Slave), slave);
        ShowMm(c_.panels.TouchCalibPanel().NDISPoffset, master.OffsetUm() / 1000.0);
    }

    void ShowReceivedFrame(const link::GetFrameResult& result, std::string_view status) override {
        ShowGetFrameResult(c_, result, curves_, status);
    }

  private:
    // Joins the info lines with newlines and replaces whatever the calibration text box held.
    void ShowSensorInfo(const link::DeviceState& device) {
        QStringList lines;
        for (const std::string& line : device.sensorInfoLines) {
            lines << StatusQString(line);
        }
        c_.panels.CalibPanel().TBOXCalibration->setPlainText(lines.join(QLatin1Char('\n')));
    }

    // Renames at most the first two entries of each operation-mode list, fewer when a list is
    // shorter, for master and slave on both layouts.
    void ShowGainLabels(const std::array<std::string, 2>& labels) {
        for (const LayoutControls& layout :
             {DesktopControls(c_.panels), TouchControls(c_.panels)}) {
            for (QComboBox* list : {layout.master.operationMode, layout.slave.operationMode}) {
                for (int i = 0; i < 2 && i < list->count(); ++i) {
                    list->setItemText(i, StatusQString(labels[static_cast<std::size_t>(i)]));
                }
            }
        }
    }

    static void ShowRecord(const RecordControls& c, const calib::CalibrationRecord& r) {
        ShowNumber(c.calibValueA, r.CalibValueA());
        ShowNumber(c.calibValueB, r.CalibValueB());
        ShowNumber(c.calibValueC, r.CalibValueC());
        ShowNumber(c.offsetUm, r.OffsetUm());
        ShowNumber(c.rangeUm, r.RangeUm());
        // The record keeps the slope in Q14 form; SlopeFromQ14 turns it into the value the slope
        // field shows.
        ShowMm(c.slope, calib::SlopeFromQ14(r.SlopeQ14()));
    }

    AppContext& c_;
    const link::ReceivedCurves& curves_; // what the check's get fetched
};

// The pause between echo and firmware request keeps timers and sockets going but takes no
// clicks: a click then could start an exchange in the middle of the check.
void PauseWithoutUserInput(double seconds) {
    platform::PauseKeepingUiAlive(seconds, platform::PauseInput::Exclude);
}

} // namespace

// The operation scope holds the link for the whole check and gives it back when the function
// returns, whatever the result.
device::DeviceCheckResult CheckDevice(AppContext& context) {
    LinkOperationScope operation(context.access);
    AppState& s = context.state;
    link::ReceivedCurves curves{s.sensors[params::Sensor::Master].autoCurve,
                                s.sensors[params::Sensor::Slave].autoCurve};
    PanelDeviceCheckObserver observer(context, curves);
    // The last member hands the check the current transfer state and whether a Teach request is
    // pending.
    device::DeviceCheckContext check{
        operation.Link(),
        s.device,
        s.sensors[params::Sensor::Master].record,
        s.sensors[params::Sensor::Slave].record,
        s.frame,
        curves,
        observer,
        &PauseWithoutUserInput,
        {context.access.transferState(), context.access.requests().Pending(link::Request::Teach)},
    };
    const device::DeviceCheckResult result = device::CheckDevice(check);
    // Only an accepted device is published; a refused one leaves the publishing side untouched,
    // and the result is returned either way.
    if (result.Accepted()) {
        context.publishing.DeviceChecked(plant::IdentityOf(s.device));
        context.publishing.Modbus().DeviceChecked(plant::IdentityOf(s.device),
                                                  s.frame.Get(params::CommonField::EvalMode));
    }
    return result;
}

} // namespace korvo::app
