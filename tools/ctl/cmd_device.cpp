// echo, info, teach, reset, threshold and baud: the device check and the short orders.
#include "base/escaped_text.h"
#include "ctl_commands.h"
#include "device/device_check.h"
#include "frame_text.h"
#include "link/commands.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace korvo::ctl {

namespace {

// Prints what the check shows the operator; popups become lines on stderr.
class CheckReport final : public device::DeviceCheckObserver {
  public:
    // The report keeps a reference to the session, so it must not outlive it. RunInfo keeps it on
    // its own stack for the length of the check, and every line it shows goes through the
    // session's Note.
    explicit CheckReport(Session& session) : session_(session) {}

    void ShowStatus(std::string_view text) override { session_.Note(text); }
    void ShowPopup(std::string_view title, std::string_view text) override {
        std::string line = std::string(title) + " " + std::string(text);
        // Line breaks in title or text become spaces, so one popup stays one line. A title "Error"
        // with text "a\nb" gives "Error a b".
        std::replace(line.begin(), line.end(), '\n', ' ');
        session_.Note(line);
    }
    // Only whether a frame came is kept, for the summary printed after the check. The frame's text
    // is dropped.
    void ShowReceivedFrame(const link::GetFrameResult& result, std::string_view) override {
        frameReceived = result.frameReceived;
    }

    // Starts false and changes only in ShowReceivedFrame. A check that never gets a frame prints
    // no parameter summary.
    bool frameReceived = false;

  private:
    Session& session_;
};

std::string PrintableText(std::span<const std::uint8_t> raw) {
    const std::string_view text(reinterpret_cast<const char*>(raw.data()), raw.size());
    // Cuts at the first NUL. When there is none, find gives npos, which min turns into the full
    // size. Bytes "V1.2\0xx" give "V1.2", then control bytes go through EscapeControlBytes.
    return base::EscapeControlBytes(text.substr(0, std::min(text.find('\0'), text.size())));
}

void PrintHardware(const link::DeviceState& device) {
    const auto& hw = device.hardwareInfo;
    std::cout << "Family: " << hw.FamilyCode() << '\n' << "Model: " << hw.ModelCode() << '\n';
    for (std::size_t i = 0; i < device.sensorInfoLines.size(); ++i) {
        std::cout << "Sensor info " << i << ": " << device.sensorInfoLines[i] << '\n';
    }
    const int version = hw.FirmwareVersion();
    // The version is printed as hundreds, a dot, then tens and units with no separator between
    // them. 123 prints "1.23", 205 prints "2.05" and 1234 prints "12.34".
    std::cout << "Firmware version: " << version / 100 << '.' << (version % 100) / 10
              << version % 10 << '\n'
              << "Pixel count: " << hw.PixelCount() << '\n'
              << "Video full scale: " << device.videoFullScale << '\n';
}

void PrintCheckFindings(const Session& s, const device::DeviceCheckResult& result,
                        bool frameReceived) {
    using Step = device::DeviceCheckStep;
    // Each block prints only when the check got past that step (strictly greater). A check that
    // stopped at FirmwareInfo prints no firmware line. The values are read from the session
    // members the check context was built on.
    if (result.step > Step::FirmwareInfo) {
        std::cout << "Firmware: " << s.device.firmwareText << '\n'
                  << "Firmware raw text: " << PrintableText(s.device.firmwareRawText) << '\n';
    }
    if (result.step > Step::HardwareInfo) {
        PrintHardware(s.device);
    }
    if (result.step > Step::CalibrationRecords) {
        std::cout << RecordLine("MASTER calibration", s.masterRecord)
                  << RecordLine("SLAVE calibration", s.slaveRecord);
    }
    // The frame is gated on the report's flag, not on the step, since the flag records whether a
    // frame actually arrived.
    if (frameReceived) {
        std::cout << ParameterSummary(s.frame);
    }
}

int RunInfo(Session& s) {
    CheckReport report(s);
    const auto pause = [&s](double seconds) { s.Pause(seconds); };
    // The check works on the session's own members, which is why PrintCheckFindings can read the
    // findings from the session afterwards. Pauses go through Session::Pause.
    device::DeviceCheckContext context{s.Link(), s.device, s.masterRecord, s.slaveRecord,
                                       s.frame,  s.curves, report,         pause};
    const device::DeviceCheckResult result = device::CheckDevice(context);
    PrintCheckFindings(s, result, report.frameReceived);
    return ExitFor(result.Accepted());
}

int RunTeach(Session& s) {
    // The frame given to TeachSetpoint is the one printed below, so nothing is printed when the
    // order fails.
    if (!Succeeded(link::TeachSetpoint(s.Link(), s.frame))) {
        return kExitFailed;
    }
    // The sensor answers with its whole parameter set holding the taught values.
    std::cout << ParameterFileText(s.frame);
    return kExitOk;
}

int RunBaud(Session& s, int index) {
    // PrepareBaud keeps the index within 0 to 4, so the 16-bit cast cannot wrap.
    if (!Succeeded(link::ChangeSensorBaudRate(s.Link(), static_cast<std::uint16_t>(index)))) {
        return kExitFailed;
    }
    // Over TCP the sensor's rate has changed, but the local connection is left as it is.
    if (s.IsTcp()) {
        // The serial server's own line is set up on the server, not from here.
        return kExitOk;
    }
    s.NoteStatus();
    // The local serial port is reopened at the same index the sensor was told. The exit code
    // follows whether that reopening worked.
    return ExitFor(s.ReopenSerial(index));
}

Prepared NoArguments(std::span<const std::string> args, Runner run) {
    CommandArgs parsed;
    // No options and exactly zero positionals, so any argument returns the usage error and no
    // runner.
    if (auto error = ParseCommandArgs(args, {}, 0, 0, parsed)) {
        return Prepared{{}, error};
    }
    return Prepared{std::move(run), std::nullopt};
}

Prepared PrepareEcho(std::span<const std::string> args) {
    return NoArguments(args, [](Session& s) { return ExitFor(device::EchoCheck(s.Link())); });
}

Prepared PrepareInfo(std::span<const std::string> args) {
    return NoArguments(args, RunInfo);
}

Prepared PrepareTeach(std::span<const std::string> args) {
    return NoArguments(args, RunTeach);
}

Prepared PrepareReset(std::span<const std::string> args) {
    return NoArguments(args,
                       [](Session& s) { return ExitFor(Succeeded(link::ResetOutputs(s.Link()))); });
}

// The percentage goes as the order's 16-bit param, whatever its size: which values a sensor
// keeps is the sensor's to say, and a refusal ends with the order's own failure text.
Prepared PrepareThreshold(std::span<const std::string> args) {
    static constexpr OptionSpec kOptions[] = {{"--sensor"}};
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, kOptions, 1, 1, parsed)) {
        return Prepared{{}, error};
    }
    const std::string* sensor = parsed.Value("--sensor");
    // A missing --sensor and any value other than exactly "master" or "slave" are refused before
    // anything runs.
    if (sensor == nullptr || (*sensor != "master" && *sensor != "slave")) {
        return Refuse("threshold needs --sensor master or slave");
    }
    // The range is the full uint16 range, so the cast captured below keeps the value as typed.
    const auto percent = ParseInteger(parsed.positionals[0], 0, UINT16_MAX);
    if (!percent) {
        return Refuse("threshold needs a percentage from 0 to 65535: " + parsed.positionals[0]);
    }
    // The save function is picked once here and captured, so the runner needs no second look at
    // the option.
    const auto save =
        *sensor == "master" ? &link::SaveMasterVideoThreshold : &link::SaveSlaveVideoThreshold;
    return Prepared{[save, p = static_cast<std::uint16_t>(*percent)](Session& s) {
                        return ExitFor(Succeeded(save(s.Link(), p)));
                    },
                    {}};
}

Prepared PrepareBaud(std::span<const std::string> args) {
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, {}, 1, 1, parsed)) {
        return Prepared{{}, error};
    }
    // Only indexes 0 to 4 pass; RunBaud relies on this for its cast.
    const auto index = ParseInteger(parsed.positionals[0], 0, 4);
    if (!index) {
        return Refuse("baud needs an index from 0 to 4: " + parsed.positionals[0]);
    }
    return Prepared{[i = static_cast<int>(*index)](Session& s) { return RunBaud(s, i); }, {}};
}

// Each command name is paired with the function that checks its arguments and returns its runner.
constexpr Command kCommands[] = {
    {"echo", PrepareEcho},   {"info", PrepareInfo},           {"teach", PrepareTeach},
    {"reset", PrepareReset}, {"threshold", PrepareThreshold}, {"baud", PrepareBaud},
};

} // namespace

std::span<const Command> DeviceCommands() {
    return kCommands;
}

} // namespace korvo::ctl
