// calib read, calib write and calib verify: calibration records and linearisation tables in
// the XFLASH.
#include "base/escaped_text.h"
#include "calib/calibration_file.h"
#include "calib/calibration_transfer.h"
#include "calib/calibration_verify.h"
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

// One stderr line per page, so a long write or read shows how far it has come.
calib::PageProgressReport PageNotes(Session& s) {
    return [&s](const calib::PageProgress& p) { s.Note(calib::PageProgressText(p)); };
}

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
        succeeded = calib::WriteLinearisationTables(s.Link(), masterTable, slaveTable, pause,
                                                    report, PageNotes(s))
                        .Succeeded() &&
                    succeeded;
    }
    return ExitFor(succeeded);
}

// 1 means "they differ", as for diff; a file or flash that could not be read is no difference.
constexpr int kExitNotCompared = 3;

struct VerifyRequest {
    std::string paths[2]; // MASTER, SLAVE; empty: that sensor is not compared
};

// What a file says should stand in the XFLASH: its table, and the flash's own record with the
// file's header values over it (as `calib write --records` would send it).
struct Expected {
    bool given = false;
    bool givesRecord = false;
    calib::CalibrationRecord record;
    calib::LinearisationTable table{};
};

bool LoadExpected(Session& s, const std::string& path, const calib::CalibrationRecord& flashRecord,
                  Expected& expected) {
    expected.given = true;
    expected.record = flashRecord;
    std::string reason;
    if (calib::ReadCalibrationFile(path, expected.record, expected.table, &reason,
                                   &expected.givesRecord) == 1) {
        return true;
    }
    s.Note(base::EscapeControlBytes(path) + ": " + reason);
    s.Status().Set(kInvalidFileText);
    return false;
}

int RunVerify(Session& s, const VerifyRequest& r) {
    using params::Sensor;
    // Files first: a damaged file needs no sensor to be refused.
    Expected expected[2];
    for (const Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        const std::string& path = r.paths[static_cast<int>(sensor)];
        if (!path.empty() && !LoadExpected(s, path, calib::CalibrationRecord{},
                                           expected[static_cast<int>(sensor)])) {
            return kExitNotCompared;
        }
    }
    calib::CalibrationRecord flashRecords[2];
    calib::LinearisationTable flashTables[2] = {};
    const bool anyRecord = expected[0].givesRecord || expected[1].givesRecord;
    if (anyRecord &&
        !Succeeded(calib::ReadCalibrationRecords(s.Link(), flashRecords[0], flashRecords[1]))) {
        return kExitNotCompared;
    }
    if (!calib::ReadLinearisationTables(s.Link(), flashTables[0], flashTables[1], {}, PageNotes(s))
             .Succeeded()) {
        return kExitNotCompared;
    }
    calib::VerifyReport report;
    for (const Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        const int i = static_cast<int>(sensor);
        if (!expected[i].given) {
            continue;
        }
        calib::AddTableComparison(report, sensor, expected[i].table, flashTables[i]);
        if (expected[i].givesRecord) {
            // Read again over the flash's record: the file sets only some of its bytes.
            Expected over;
            if (!LoadExpected(s, r.paths[i], flashRecords[i], over)) {
                return kExitNotCompared;
            }
            calib::AddRecordComparison(report, sensor, over.record, flashRecords[i]);
        }
    }
    for (const calib::VerifyFinding& finding : report.differences) {
        std::cout << finding.detail << '\n';
    }
    s.Status().Set(report.Summary());
    return report.Equal() ? kExitOk : kExitFailed;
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
    if (action == "verify") {
        if (!parsed.flags.empty()) {
            return Refuse("calib verify takes --master FILE and/or --slave FILE");
        }
        VerifyRequest request;
        for (const auto& [option, path] : parsed.values) {
            if (path.empty()) {
                return Refuse(option + " needs a file name");
            }
            request.paths[option == "--master" ? 0 : 1] = path;
        }
        if (parsed.values.empty()) {
            return Refuse("calib verify needs --master FILE or --slave FILE");
        }
        return Prepared{[request](Session& s) { return RunVerify(s, request); }, {}};
    }
    if (action != "write") {
        return Refuse("calib needs read, write or verify: " + action);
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
