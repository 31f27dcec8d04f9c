// calib read and calib write: calibration records and linearisation tables in the XFLASH.
#include "calib/calibration_transfer.h"
#include "ctl_commands.h"
#include "frame_text.h"

#include <iostream>

namespace korvo::ctl {

namespace {

int RunRead(Session& s) {
    if (calib::ReadCalibrationRecords(s.Link(), s.masterRecord, s.slaveRecord) != 1) {
        return kExitFailed;
    }
    std::cout << RecordLine("MASTER calibration", s.masterRecord)
              << RecordLine("SLAVE calibration", s.slaveRecord);
    return kExitOk;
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
    return Refuse("calib needs read or write: " + action);
}

constexpr Command kCommands[] = {{"calib", PrepareCalib}};

} // namespace

std::span<const Command> CalibrationCommands() {
    return kCommands;
}

} // namespace korvo::ctl
