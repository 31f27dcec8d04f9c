/*
 * Turns a finished soak run's figures and its two tallies into a plain-text report and a pass or
 * fail verdict. PrintSoakReport writes the run length and link, then, for the panel and then for
 * korvo-ctl, the injected faults by kind, the reported failures by described cause with the first
 * mismatches, and the recorder row counts. It then writes overlaps, unexpected simulator ends,
 * stalls and resident memory. It ends with SoakPassed's verdict, which it also returns. The
 * tallies should be closed first, since any fault still pending makes Balanced false.
 */
#include "soak/soak_report.h"

#include "sim/fault_schedule.h"

#include <string>

namespace korvo::soak {
namespace {

// Only kinds injected at least once are listed after the total. Index k is read back as the
// InjectedFault whose value is k, which matches how SoakTally::Injected counts by the fault's
// value.
void PrintInjected(std::FILE* out, const SoakTally& tally) {
    std::fprintf(out, "  faults injected   %6ld:", tally.injectedTotal());
    for (std::size_t k = 0; k < kInjectedFaultKinds; ++k) {
        if (tally.injected()[k] != 0) {
            std::fprintf(out, "  %s %ld", InjectedFaultName(static_cast<InjectedFault>(k)).data(),
                         tally.injected()[k]);
        }
    }
    std::fprintf(out, "\n");
}

// The counts are kept by cause alone, so an error reply's code is lost. A failure is rebuilt from
// each nonzero slot only to print the same description the operator's status line shows.
void PrintReported(std::FILE* out, const SoakTally& tally) {
    std::fprintf(out, "  failures reported %6ld:", tally.reportedTotal());
    for (std::size_t c = 0; c < tally.reportedByCause().size(); ++c) {
        if (tally.reportedByCause()[c] != 0) {
            link::LinkFailure failure;
            failure.cause = static_cast<link::FailureCause>(c);
            // The only error replies of a soak are the scheduled ones.
            failure.errorCode = sim::kScheduledErrorCode;
            std::fprintf(out, "  \"%s\" %ld", link::DescribeFailure(failure).c_str(),
                         tally.reportedByCause()[c]);
        }
    }
    std::fprintf(out, "\n  mismatches        %6zu\n", tally.mismatches().size());
    // Only the first ten mismatches are printed, while the count above them is the full one.
    constexpr std::size_t kShown = 10;
    for (std::size_t i = 0; i < tally.mismatches().size() && i < kShown; ++i) {
        std::fprintf(out, "    %s\n", tally.mismatches()[i].c_str());
    }
}

// Rows add up only when the writer's count equals the rows found in the file and none is
// malformed. For example, 500 written, 500 counted and 1 malformed fails.
bool RowsAddUp(long written, long counted, long malformed) {
    return written == counted && malformed == 0;
}

} // namespace

// Every trouble counter must be zero, so a single dimmed start or start that ran nothing fails the
// run just as a mismatch does. Rows the panel could not write (panelRowsFailed) are printed but
// not checked here.
bool SoakPassed(const SoakRun& run, const SoakTally& panel, const SoakTally& ctl) {
    return panel.Balanced() && ctl.Balanced() && run.overlaps == 0 && run.simUnexpectedEnds == 0 &&
           run.simStartFailures == 0 && run.reconnectFailures == 0 && run.refusedStarts == 0 &&
           run.emptyStarts == 0 && run.ctl.crashes == 0 && run.ctl.runsWithoutCount == 0 &&
           RowsAddUp(run.panelRowsWritten, run.panelRowsCounted, run.panelRowsMalformed) &&
           RowsAddUp(run.ctl.rowsWritten, run.ctl.rowsCounted, run.ctl.malformedRows);
}

bool PrintSoakReport(std::FILE* out, bool tcp, const SoakRun& run, const SoakTally& panel,
                     const SoakTally& ctl) {
    std::fprintf(out, "soak: %.0f s, panel over %s, korvo-ctl over TCP\n", run.seconds,
                 tcp ? "TCP" : "a pseudo-terminal");
    std::fprintf(out,
                 "panel: %ld cycles in %ld transfers, %ld failed restarts of the simulator, "
                 "%ld failed reconnects, %ld dimmed starts, %ld starts that ran nothing\n",
                 run.panelCycles, run.panelRuns, run.simStartFailures, run.reconnectFailures,
                 run.refusedStarts, run.emptyStarts);
    PrintInjected(out, panel);
    PrintReported(out, panel);
    std::fprintf(out,
                 "  recorder rows written %ld, counted in the file %ld, malformed %ld, "
                 "not written %ld\n",
                 run.panelRowsWritten, run.panelRowsCounted, run.panelRowsMalformed,
                 run.panelRowsFailed);
    std::fprintf(out, "korvo-ctl record: %ld cycles in %ld runs (%ld completed), %ld crashed\n",
                 run.ctlCycles, run.ctl.runs, run.ctl.completedRuns, run.ctl.crashes);
    PrintInjected(out, ctl);
    PrintReported(out, ctl);
    std::fprintf(out,
                 "  recorder rows written %ld, counted in the files %ld, malformed %ld, "
                 "runs without a count %ld\n",
                 run.ctl.rowsWritten, run.ctl.rowsCounted, run.ctl.malformedRows,
                 run.ctl.runsWithoutCount);
    std::fprintf(out, "overlapping requests %ld; simulator ends not caused by the soak %ld\n",
                 run.overlaps, run.simUnexpectedEnds);
    std::fprintf(out, "soak process not running for 0.5 s or more: %ld times, longest %.2f s\n",
                 run.stalls, run.longestStallSeconds);
    std::fprintf(out, "resident memory: start %ld KiB", run.residentStartKiB);
    // residentMinuteKiB stays 0 when the run ended before the one-minute timer fired. Both the
    // figure and its difference are then left out.
    if (run.residentMinuteKiB > 0) {
        std::fprintf(out, ", after one minute %ld KiB", run.residentMinuteKiB);
    }
    // %+ld prints the sign. For example, a start of 40000 and an end of 40512 give +512.
    std::fprintf(out, ", end %ld KiB (%+ld KiB over the run", run.residentEndKiB,
                 run.residentEndKiB - run.residentStartKiB);
    if (run.residentMinuteKiB > 0) {
        std::fprintf(out, ", %+ld KiB after the first minute",
                     run.residentEndKiB - run.residentMinuteKiB);
    }
    std::fprintf(out, ")\n");
    const bool passed = SoakPassed(run, panel, ctl);
    std::fprintf(out, "soak %s\n", passed ? "PASSED" : "FAILED");
    std::fflush(out);
    return passed;
}

} // namespace korvo::soak
