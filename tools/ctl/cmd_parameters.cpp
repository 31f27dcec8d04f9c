// get and send: the parameter set between the sensor and a parameter file.
#include "base/escaped_text.h"
#include "ctl_commands.h"
#include "frame_text.h"
#include "link/parameter_transfer.h"
#include "params/parameter_file.h"

#include <iostream>

namespace korvo::ctl {

namespace {

constexpr std::string_view kSaveFailedText = "Parameter saving to file failed!";
constexpr std::string_view kNotReadText = "Parameter not read from file!";
// A hand-edited file may have many stray lines; the first few say what kind they are.
constexpr std::size_t kSkippedLinesListed = 3;

std::optional<params::ParameterSource> MemoryNamed(const std::string* name) {
    if (name != nullptr && *name == "ram") {
        return params::ParameterSource::Ram;
    }
    if (name != nullptr && *name == "eeprom") {
        return params::ParameterSource::Eeprom;
    }
    return std::nullopt;
}

int RunGet(Session& s, params::ParameterSource source, const std::string& outPath) {
    // Checked before the exchange, so that a refused name costs nothing on the link.
    if (!outPath.empty() && !WritableOutput(s, outPath, kSaveFailedText)) {
        return kExitFailed;
    }
    const link::GetFrameResult result =
        link::GetFrame(s.Link(), source, s.frame, s.curves, link::GetFrameContext{});
    if (!result.frameReceived) {
        return kExitFailed;
    }
    if (outPath.empty()) {
        std::cout << ParameterFileText(s.frame);
        return kExitOk;
    }
    if (!params::SaveParameterFile(outPath, s.frame)) {
        s.Status().Set(kSaveFailedText);
        return kExitFailed;
    }
    return kExitOk;
}

int RunSend(Session& s, params::ParameterSource target, const std::string& path) {
    // The set as the panel would send it after showing the file (out-of-range values
    // replaced), which is also what diff compares.
    const params::ParameterFileLoad load = params::LoadParameterSetFile(path, s.frame);
    const std::string shownPath = base::EscapeControlBytes(path);
    if (!load.read()) {
        // Sending the bare start values because of a mistyped name would overwrite the
        // sensor's set with something nobody chose.
        s.Note(shownPath + ": " + load.detail);
        s.Status().Set(kNotReadText);
        return kExitFailed;
    }
    if (!load.skipped.empty()) {
        s.Note(shownPath + ": " + params::SkippedLinesText(load.skipped, kSkippedLinesListed));
    }
    // At most one per key of the set: each is worth its own line.
    for (const params::ParameterValueFault& fault : load.values) {
        s.Note(shownPath + ": " + params::DescribeValueFault(fault));
    }
    return ExitFor(Succeeded(link::SendFrame(s.Link(), target, s.frame)));
}

Prepared PrepareGet(std::span<const std::string> args) {
    static constexpr OptionSpec kOptions[] = {{"--source"}, {"-o"}};
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, kOptions, 0, 0, parsed)) {
        return Prepared{{}, error};
    }
    const std::string* name = parsed.Value("--source");
    const auto source = name == nullptr ? params::ParameterSource::Ram : MemoryNamed(name);
    if (!source) {
        return Refuse("--source must be ram or eeprom");
    }
    const std::string* out = parsed.Value("-o");
    if (out != nullptr && out->empty()) {
        return Refuse("-o needs a file name");
    }
    return Prepared{[source = *source, path = out ? *out : std::string()](Session& s) {
                        return RunGet(s, source, path);
                    },
                    {}};
}

Prepared PrepareSend(std::span<const std::string> args) {
    static constexpr OptionSpec kOptions[] = {{"--target"}};
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, kOptions, 1, 1, parsed)) {
        return Prepared{{}, error};
    }
    // No default: whether the set survives a power cycle is the caller's decision.
    const auto target = MemoryNamed(parsed.Value("--target"));
    if (!target) {
        return Refuse("send needs --target ram or --target eeprom");
    }
    return Prepared{[target = *target, path = parsed.positionals[0]](Session& s) {
                        return RunSend(s, target, path);
                    },
                    {}};
}

constexpr Command kCommands[] = {{"get", PrepareGet}, {"send", PrepareSend}};

} // namespace

std::span<const Command> ParameterCommands() {
    return kCommands;
}

} // namespace korvo::ctl
