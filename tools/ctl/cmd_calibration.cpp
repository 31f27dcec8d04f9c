// calib read and calib write: calibration records and linearisation tables in the XFLASH.
#include "base/escaped_text.h"
#include "calib/calibration_file.h"
#include "calib/calibration_transfer.h"
#include "ctl_commands.h"
#include "frame_text.h"

#include <iostream>

namespace korvo::ctl {

namespace {

int RunRead(Session& s) {
    if (!Succeeded(calib::ReadCalibrationRecords(s.Link(), s.masterRecord, s.slaveRecord))) {
        return kExitFailed;
    }
    std::cout << RecordLine("MASTER calibration", s.masterRecord)
              << RecordLine("SLAVE calibration", s.slaveRecord);
    return kExitOk;
}

constexpr std::string_view kInvalidFileText = "No valid calib.-file selected!";

struct WriteRequest {
    bool records = false;
    std::string masterPath;
    std::string slavePath;
};

bool LoadFile(Session& s, const std::string& path, calib::CalibrationRecord& record,
              calib::LinearisationTable& table) {
    std::string reason;
    if (calib::ReadCalibrationFile(path, record, table, &reason) == 1) {
        return true;
    }
    s.Note(base::EscapeControlBytes(path) + ": " + reason);
    s.Status().Set(kInvalidFileText);
    return false;
}

// The records that go out start from what the sensor holds: the files carry only some of
// their values, and offset, slope and the carried words must travel back unchanged.
bool PrepareWrite(Session& s, const WriteRequest& r, calib::LinearisationTable& masterTable,
                  calib::LinearisationTable& slaveTable) {
    if (r.records &&
        !Succeeded(calib::ReadCalibrationRecords(s.Link(), s.masterRecord, s.slaveRecord))) {
        return false;
    }
    const bool masterOk =
        r.masterPath.empty() || LoadFile(s, r.masterPath, s.masterRecord, masterTable);
    return masterOk && (r.slavePath.empty() || LoadFile(s, r.slavePath, s.slaveRecord, slaveTable));
}

int RunWrite(Session& s, const WriteRequest& r) {
    const bool tables = !r.masterPath.empty() || !r.slavePath.empty();
    // Without a MASTER file the table write is refused; refusing before anything is sent
    // keeps a half-done write (records without tables) from happening.
    if (tables && !calib::MayWriteLinearisationTables(r.masterPath.empty() ? 0 : 1)) {
        s.Status().Set(calib::kNoCalibrationFileText);
        return kExitFailed;
    }
    calib::LinearisationTable masterTable{};
    calib::LinearisationTable slaveTable{};
    if (!PrepareWrite(s, r, masterTable, slaveTable)) {
        return kExitFailed;
    }
    const auto report = [&s](std::string_view status) { s.Note(status); };
    bool succeeded = true;
    // Like the page's write button, the tables follow even after a failed record write.
    if (r.records) {
        succeeded = calib::WriteCalibrationRecords(s.Link(), s.masterRecord, s.slaveRecord, report)
                        .Succeeded();
    }
    if (tables) {
        if (r.slavePath.empty()) {
            s.Note("No SLAVE calibration file: its XFLASH pages receive zeros");
        }
        const auto pause = [&s](double seconds) { s.Pause(seconds); };
        succeeded =
            calib::WriteLinearisationTables(s.Link(), masterTable, slaveTable, pause, report)
                .Succeeded() &&
            succeeded;
    }
    return ExitFor(succeeded);
}

Prepared PrepareCalib(std::span<const std::string> args) {
    static constexpr OptionSpec kOptions[] = {{"--records", false}, {"--master"}, {"--slave"}};
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, kOptions, 1, 1, parsed)) {
        return Prepared{{}, error};
    }
    const std::string& action = parsed.positionals[0];
    if (action == "read") {
        if (!parsed.values.empty() || !parsed.flags.empty()) {
            return Refuse("calib read takes no options");
        }
        return Prepared{RunRead, {}};
    }
    if (action != "write") {
        return Refuse("calib needs read or write: " + action);
    }
    WriteRequest request{parsed.Has("--records"), {}, {}};
    for (const auto& [option, path] : parsed.values) {
        if (path.empty()) {
            return Refuse(option + " needs a file name");
        }
        (option == "--master" ? request.masterPath : request.slavePath) = path;
    }
    if (!request.records && parsed.values.empty()) {
        return Refuse("calib write needs --records, --master FILE or --slave FILE");
    }
    return Prepared{[request](Session& s) { return RunWrite(s, request); }, {}};
}

constexpr Command kCommands[] = {{"calib", PrepareCalib}};

} // namespace

std::span<const Command> CalibrationCommands() {
    return kCommands;
}

} // namespace korvo::ctl
