// diff: two parameter sets, each from RAM, EEPROM or a parameter file, field by field.
#include "base/escaped_text.h"
#include "ctl_commands.h"
#include "link/parameter_transfer.h"
#include "params/parameter_diff.h"
#include "params/parameter_file.h"

#include <array>
#include <iostream>

namespace korvo::ctl {

namespace {

// 1 means "they differ", as for every diff; a set that could not be read is not a difference,
// so a script must be able to tell it from one. A file read only in part (a line skipped, a
// value not held as written) exits so too: whatever the rows say, they are no verdict on the
// file as written.
constexpr int kExitNotCompared = 3;

constexpr std::string_view kNotReadText = "Parameter not read from file!";

struct SetName {
    std::string text; // as given: "ram", "eeprom" or a path
    params::ParameterSource source = params::ParameterSource::File;
};

SetName NameSet(const std::string& text) {
    if (text == "ram") {
        return {text, params::ParameterSource::Ram};
    }
    if (text == "eeprom") {
        return {text, params::ParameterSource::Eeprom};
    }
    return {text, params::ParameterSource::File};
}

bool NeedsLink(const std::array<SetName, 2>& sets) {
    return sets[0].source != params::ParameterSource::File ||
           sets[1].source != params::ParameterSource::File;
}

// The set as send would send it; every line and value not read as written is named.
// `whole` stays true only when the file gave everything as written.
bool ReadFile(Session& s, const std::string& path, params::ParameterFrame& frame, bool& whole) {
    const params::ParameterFileLoad load = params::LoadParameterSetFile(path, frame);
    const std::string shownPath = base::EscapeControlBytes(path);
    if (!load.read()) {
        s.Note(shownPath + ": " + load.detail);
        s.Status().Set(kNotReadText);
        return false;
    }
    for (const std::string& text : params::DescribeFileFaults(load)) {
        s.Note(shownPath + ": " + text);
    }
    whole = load.whole();
    return true;
}

// "Parameter sets are equal" or "... differ in 2 fields"; when a file was not read as written,
// the lines above name what, and the status says no more than that, to stay within a status
// text's 71 characters.
std::string ResultText(std::size_t differences, std::size_t filesInPart) {
    std::string text = differences == 0
                           ? std::string("Parameter sets are equal")
                           : "Parameter sets differ in " + std::to_string(differences) +
                                 (differences == 1 ? " field" : " fields");
    if (filesInPart > 0) {
        text += differences == 0 ? " as read" : "";
        text += filesInPart == 1 ? "; file not read as written" : "; files not read as written";
    }
    return text;
}

bool ReadMemory(Session& s, params::ParameterSource source, params::ParameterFrame& frame) {
    if (!link::ReadFrame(s.Link(), source, frame)) {
        s.NoteFailureCause();
        return false;
    }
    s.NoteStatus();
    return true;
}

void PrintDifferences(const std::array<SetName, 2>& sets,
                      const std::vector<params::FieldDifference>& differences) {
    if (differences.empty()) {
        return;
    }
    std::cout << "key\tfield\t" << sets[0].text << '\t' << sets[1].text << '\n';
    for (const params::FieldDifference& d : differences) {
        std::cout << d.key << '\t' << d.name << '\t' << d.first << '\t' << d.second << '\n';
    }
}

int RunDiff(Session& s, const std::array<SetName, 2>& sets) {
    std::array<params::ParameterFrame, 2> frames;
    std::size_t filesInPart = 0;
    // Files first, so that a mistyped name costs nothing on the link.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        bool whole = true;
        if (sets[i].source == params::ParameterSource::File &&
            !ReadFile(s, sets[i].text, frames[i], whole)) {
            return kExitNotCompared;
        }
        filesInPart += whole ? 0 : 1;
    }
    if (NeedsLink(sets) && !s.Open()) {
        s.NoteFailureCause();
        return kExitNotCompared;
    }
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (sets[i].source != params::ParameterSource::File &&
            !ReadMemory(s, sets[i].source, frames[i])) {
            return kExitNotCompared;
        }
    }
    const std::vector<params::FieldDifference> differences =
        params::CompareFrames(frames[0], frames[1], s.device.gainListLabels);
    PrintDifferences(sets, differences);
    s.Status().Set(ResultText(differences.size(), filesInPart));
    if (filesInPart > 0) {
        return kExitNotCompared;
    }
    return differences.empty() ? kExitOk : kExitFailed;
}

Prepared PrepareDiff(std::span<const std::string> args) {
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, {}, 2, 2, parsed)) {
        return Refuse("diff needs two sets, each ram, eeprom or a parameter file");
    }
    for (const std::string& name : parsed.positionals) {
        if (name.empty()) {
            return Refuse("diff needs a parameter file name, not an empty one");
        }
    }
    const std::array<SetName, 2> sets{NameSet(parsed.positionals[0]),
                                      NameSet(parsed.positionals[1])};
    Prepared prepared{[sets](Session& s) { return RunDiff(s, sets); }, {}};
    prepared.opensLink = true;
    return prepared;
}

constexpr Command kCommands[] = {{"diff", PrepareDiff}};

} // namespace

std::span<const Command> DiffCommands() {
    return kCommands;
}

} // namespace korvo::ctl
