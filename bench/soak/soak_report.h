#pragma once
// What a soak run prints, and its verdict.
#include "soak/soak_tally.h"

#include <cstdio>

namespace korvo::soak {

struct CtlFigures {
    long runs = 0;
    long completedRuns = 0;
    long crashes = 0;     // killed by a signal, or an exit status other than 0 and 1
    long rowsWritten = 0; // as korvo-ctl reported them
    long rowsCounted = 0; // as the files hold them
    long malformedRows = 0;
    long runsWithoutCount = 0; // a failed run that did not say how many rows it kept
};

struct SoakRun {
    double seconds = 0.0;
    long panelRuns = 0;
    long panelCycles = 0;
    long ctlCycles = 0;
    long overlaps = 0;
    long simUnexpectedEnds = 0;
    long simStartFailures = 0;
    long reconnectFailures = 0;
    long refusedStarts = 0; // a start button the operator found dimmed
    long emptyStarts = 0;   // a start that ran no exchange, left with the last failure on show
    long panelRowsWritten = 0;
    long panelRowsFailed = 0;
    long panelRowsCounted = 0;
    long panelRowsMalformed = 0;
    long residentStartKiB = 0;
    long residentMinuteKiB = 0; // 0: the run was shorter than a minute
    long residentEndKiB = 0;
    long stalls = 0; // times the soak process did not run for half a second or more
    double longestStallSeconds = 0.0;
    CtlFigures ctl;
};

// True when nothing went wrong: every fault paired with its failure, no overlap, no crash, no
// failed restart or reconnect, and every recorder file holding exactly the rows counted.
bool SoakPassed(const SoakRun& run, const SoakTally& panel, const SoakTally& ctl);

// Prints the figures and the verdict; returns SoakPassed.
bool PrintSoakReport(std::FILE* out, bool tcp, const SoakRun& run, const SoakTally& panel,
                     const SoakTally& ctl);

} // namespace korvo::soak
