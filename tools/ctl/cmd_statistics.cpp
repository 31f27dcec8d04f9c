// stats and convert: a recorder file from disk, no sensor needed. The header carries no
// tolerance limits (only the setpoint, and that only in relative mode), so the limits for
// counting and for Cp and Cpk are given on the command line.
#include "base/escaped_text.h"
#include "ctl_commands.h"
#include "measure/process_stats.h"
#include "measure/statistics_figures.h"
#include "params/unit_conversion.h"
#include "recorder/recorder_csv.h"
#include "recorder/recorder_reader.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace korvo::ctl {

namespace {

// A limit in millimetres must come to a signed 32-bit count of micrometres, as the lamp's.
constexpr double kMaxLimitMm = 2147483.647;
constexpr double kMinLimitMm = -2147483.648;

struct StatsRequest {
    std::string path;
    std::optional<measure::EvalContext> limits; // only the two limit fields are used
    bool json = false;
};

// Reads the file; on refusal says why on stderr and leaves the line number in the status.
std::optional<recorder::RecorderContents> ReadForCommand(Session& s, const std::string& path) {
    recorder::RecorderReadResult read = recorder::ReadRecorderFile(path);
    if (read.ok()) {
        return std::move(read.contents);
    }
    s.Note(base::EscapeControlBytes(path) + ": " + read.error);
    s.Status().Set(read.errorLine > 0
                       ? "Recorder file refused at line " + std::to_string(read.errorLine) + "!"
                       : std::string("Recorder file not read!"));
    return std::nullopt;
}

measure::ProcessStatsSnapshot StatsOf(const recorder::RecorderContents& contents,
                                      const std::optional<measure::EvalContext>& limits) {
    measure::ProcessStats stats;
    for (const recorder::RecorderSection& section : contents.sections) {
        for (const recorder::RecorderRow& row : section.rows) {
            limits ? stats.Add(row.valueUm, *limits) : stats.Add(row.valueUm);
        }
    }
    return stats.Snapshot();
}

// JSON numbers: the shortest text that reads back to the same double.
std::string JsonNumber(const std::optional<double>& value) {
    if (!value) {
        return "null";
    }
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), *value).ptr;
    return std::string(text.data(), end);
}

std::string JsonCount(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : "null";
}

void PrintJson(const measure::ProcessStatsSnapshot& s, std::size_t recordings) {
    std::cout << "{\"recordings\":" << recordings << ",\"count\":" << s.count
              << ",\"mean_mm\":" << JsonNumber(s.meanMm)
              << ",\"std_dev_mm\":" << JsonNumber(s.stdDevMm)
              << ",\"min_mm\":" << JsonNumber(s.minMm) << ",\"max_mm\":" << JsonNumber(s.maxMm)
              << ",\"range_mm\":" << JsonNumber(s.rangeMm)
              << ",\"upper_limit_mm\":" << JsonNumber(s.UpperLimitMm())
              << ",\"lower_limit_mm\":" << JsonNumber(s.LowerLimitMm())
              << ",\"above_upper\":" << JsonCount(s.aboveUpper)
              << ",\"below_lower\":" << JsonCount(s.belowLower) << ",\"cp\":" << JsonNumber(s.cp)
              << ",\"cpk\":" << JsonNumber(s.cpk) << "}\n";
}

// Plain lines for people and scripts; the figures are the pages' texts, with more decimals
// for the mean and the spread, which lie between micrometres.
void PrintText(const measure::ProcessStatsSnapshot& s, std::size_t recordings) {
    using measure::CountFigureText;
    using measure::FixedFigureText;
    std::cout << "recordings:\t" << recordings << "\ncount:\t" << s.count << "\nmean [mm]:\t"
              << FixedFigureText(s.meanMm, 6) << "\nstd dev (n-1) [mm]:\t"
              << FixedFigureText(s.stdDevMm, 6) << "\nmin [mm]:\t" << FixedFigureText(s.minMm, 3)
              << "\nmax [mm]:\t" << FixedFigureText(s.maxMm, 3) << "\nrange [mm]:\t"
              << FixedFigureText(s.rangeMm, 3) << "\nupper limit [mm]:\t"
              << FixedFigureText(s.UpperLimitMm(), 3) << "\nlower limit [mm]:\t"
              << FixedFigureText(s.LowerLimitMm(), 3) << "\nabove upper:\t"
              << CountFigureText(s.aboveUpper) << "\nbelow lower:\t"
              << CountFigureText(s.belowLower) << "\nCp:\t" << FixedFigureText(s.cp, 3)
              << "\nCpk:\t" << FixedFigureText(s.cpk, 3) << '\n';
}

int RunStats(Session& s, const StatsRequest& request) {
    const auto contents = ReadForCommand(s, request.path);
    if (!contents) {
        return kExitFailed;
    }
    const measure::ProcessStatsSnapshot snapshot = StatsOf(*contents, request.limits);
    const std::size_t recordings = contents->sections.size();
    request.json ? PrintJson(snapshot, recordings) : PrintText(snapshot, recordings);
    s.Status().Set("Recorder file read: " + std::to_string(snapshot.count) + " rows");
    return kExitOk;
}

int RunConvert(Session& s, const std::string& path, const std::string& out) {
    const auto output = WritableOutput(s, out, "CSV file not written!");
    if (!output) {
        return kExitFailed;
    }
    // The CSV replaces what stands at OUT: never the recording it is made from.
    std::error_code ec;
    if (std::filesystem::equivalent(path, output->target, ec)) {
        s.Note(params::CannotWriteText(out, "it is the recorder file"));
        s.Status().Set("CSV file not written!");
        return kExitFailed;
    }
    const auto contents = ReadForCommand(s, path);
    if (!contents) {
        return kExitFailed;
    }
    std::error_code why;
    if (!recorder::WriteRecorderCsv(output->target, *contents, why)) {
        s.Note(params::CannotWriteText(out, why.message()));
        s.Status().Set("CSV file not written!");
        return kExitFailed;
    }
    s.Status().Set("CSV file written: " + std::to_string(contents->RowCount()) + " rows");
    return kExitOk;
}

std::optional<std::int32_t> LimitUm(const std::string& text) {
    const auto mm = ParseNumber(text, kMinLimitMm, kMaxLimitMm);
    if (!mm) {
        return std::nullopt;
    }
    // Millimetres to micrometres as the pages convert them.
    return static_cast<std::int32_t>(params::TruncateProduct(*mm, 1000.0));
}

Prepared PrepareStats(std::span<const std::string> args) {
    static constexpr OptionSpec kOptions[] = {{"--json", false}, {"--upper"}, {"--lower"}};
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, kOptions, 1, 1, parsed)) {
        return Prepared{{}, error};
    }
    StatsRequest request{parsed.positionals[0], std::nullopt, parsed.Has("--json")};
    const std::string* upper = parsed.Value("--upper");
    const std::string* lower = parsed.Value("--lower");
    if ((upper == nullptr) != (lower == nullptr)) {
        return Refuse("--upper and --lower go together");
    }
    if (upper != nullptr) {
        const auto upperUm = LimitUm(*upper);
        const auto lowerUm = LimitUm(*lower);
        if (!upperUm || !lowerUm || *upperUm < *lowerUm) {
            return Refuse("--upper and --lower need millimetres, upper not below lower");
        }
        measure::EvalContext limits;
        limits.UpperLimitUm = *upperUm;
        limits.LowerLimitUm = *lowerUm;
        request.limits = limits;
    }
    Prepared prepared{[request](Session& s) { return RunStats(s, request); }, {}};
    prepared.opensLink = true;
    return prepared;
}

Prepared PrepareConvert(std::span<const std::string> args) {
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, {}, 2, 2, parsed)) {
        return Prepared{{}, error};
    }
    Prepared prepared{[in = parsed.positionals[0], out = parsed.positionals[1]](Session& s) {
                          return RunConvert(s, in, out);
                      },
                      {}};
    prepared.opensLink = true;
    return prepared;
}

constexpr Command kCommands[] = {{"stats", PrepareStats}, {"convert", PrepareConvert}};

} // namespace

std::span<const Command> StatisticsCommands() {
    return kCommands;
}

} // namespace korvo::ctl
