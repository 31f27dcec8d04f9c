/*
 * Runs korvo-ctl record over and over against the soak's simulator: Begin starts the first run,
 * and each QProcess finish reaches Finished, which sorts the exit into completed, failed or
 * crashed, counts the run's recorder file against the SAMPLES count on stderr, and hands a failed
 * run's cause and status lines to the tally. Then the single-shot relaunch timer starts the next
 * run after a pause. Finish sets finishing_ so that neither Finished nor the timer launches again.
 * figures_.runs names each run's file, so RunFile gives the finished run's file only until the
 * next Launch increments it.
 */
#include "soak/ctl_driver.h"

#include "soak/recorder_rows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <utility>

namespace korvo::soak {
namespace {

// An operator's pause before the next run; long enough for a late reply to come and go.
constexpr int kRelaunchPauseMs = 2000;
// How long Finish blocks on a run still going; waitForFinished returns after this even if the run
// has not ended.
constexpr int kFinishWaitMs = 20000;
// The exit code korvo-ctl gives a failed run; any other nonzero code, or a crash, counts as a
// crash.
constexpr int kExitFailed = 1;
// Short runs: most end by a fault, and the last one ends by itself soon after the soak.
constexpr long kSamplesPerRun = 1000;

// korvo-ctl's cause line: "Cause: " and the failure's words, with the request's order after.
QString CauseInLine(QString line) {
    // Drops a trailing " (order N)" so the same failure reads alike for any request: "Cause: X
    // (order 8)" gives "X".
    static const QRegularExpression order(QStringLiteral(" \\(order \\d+\\)$"));
    const QString prefix = QStringLiteral("Cause: ");
    // A line without the prefix gives an empty string.
    if (!line.startsWith(prefix)) {
        return {};
    }
    return line.mid(prefix.size()).remove(order);
}

} // namespace

// The tally is held by reference and must outlive the driver; both signals are connected with this
// as context, so they stop once the driver is gone.
CtlDriver::CtlDriver(QString program, QString folder, int port, SoakTally& tally)
    : program_(std::move(program)), folder_(std::move(folder)), port_(port), tally_(tally) {
    relaunch_.setSingleShot(true);
    relaunch_.setInterval(kRelaunchPauseMs);
    QObject::connect(&relaunch_, &QTimer::timeout, this, [this] { Launch(); });
    QObject::connect(&process_, &QProcess::finished, this,
                     [this](int code, QProcess::ExitStatus status) { Finished(code, status); });
}

void CtlDriver::Begin() {
    Launch();
}

void CtlDriver::Finish() {
    finishing_ = true;
    relaunch_.stop();
    if (process_.state() != QProcess::NotRunning) {
        process_.waitForFinished(kFinishWaitMs);
    }
}

void CtlDriver::Launch() {
    if (finishing_) {
        return;
    }
    // Incremented before RunFile, so run 1 writes ctl-1.dat, run 2 ctl-2.dat, and no run reuses an
    // earlier file.
    ++figures_.runs;
    const QString file = RunFile();
    process_.start(program_, {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port_),
                              QStringLiteral("record"), QStringLiteral("-o"), file,
                              QStringLiteral("--interval"), QStringLiteral("0"),
                              QStringLiteral("--samples"), QString::number(kSamplesPerRun)});
}

QString CtlDriver::RunFile() const {
    return QDir(folder_).filePath(QStringLiteral("ctl-%1.dat").arg(figures_.runs));
}

void CtlDriver::TakeRows(const QStringList& lines, bool failed) {
    const QString file = RunFile();
    const RecorderRows rows = CountRecorderRows(file.toStdString());
    figures_.rowsCounted += rows.rows;
    figures_.malformedRows += rows.malformed;
    static const QRegularExpression count(QStringLiteral("^SAMPLES: (\\d+)"));
    // Without a SAMPLES line, a run that did not fail is taken to have written all kSamplesPerRun
    // rows, and a failed one counts as runsWithoutCount; if several lines match, the last wins.
    long reported = failed ? -1 : kSamplesPerRun;
    for (const QString& line : lines) {
        const auto match = count.match(line);
        if (match.hasMatch()) {
            reported = match.captured(1).toLong();
        }
    }
    if (reported < 0) {
        ++figures_.runsWithoutCount;
    } else {
        figures_.rowsWritten += reported;
    }
    // Removed once counted, so the folder holds at most the file of the current run.
    QFile::remove(file);
}

void CtlDriver::Finished(int exitCode, QProcess::ExitStatus status) {
    // Empty lines are skipped, so the last two lines are korvo-ctl's cause line and then its
    // status line.
    const QStringList lines =
        QString::fromUtf8(process_.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    // Read and dropped; only stderr is parsed.
    process_.readAllStandardOutput();
    // Normal exit 1 is a failed run, normal exit 0 a completed one, and exit 2 or a crash a crash.
    const bool failed = status == QProcess::NormalExit && exitCode == kExitFailed;
    if (status != QProcess::NormalExit || (exitCode != 0 && !failed)) {
        ++figures_.crashes;
    } else if (!failed) {
        ++figures_.completedRuns;
    }
    TakeRows(lines, failed);
    // A failure with fewer than two stderr lines is counted in the figures but not paired.
    if (failed && lines.size() >= 2) {
        // Called first so the simulator's logged faults reach the tally before this failure is
        // paired with one.
        if (collectFaults) {
            collectFaults();
        }
        ReportedFailure reported;
        reported.failure = FailureFromText(CauseInLine(lines[lines.size() - 2]).toStdString());
        reported.statusText = lines.back().toStdString();
        // korvo-ctl talks TCP to its simulator; a failed measurement says so.
        tally_.Reported(reported, "TCP-Server-error!");
    }
    // After Finish no relaunch is armed; otherwise the next run starts kRelaunchPauseMs later.
    if (!finishing_) {
        relaunch_.start();
    }
}

} // namespace korvo::soak
