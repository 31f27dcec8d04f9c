// The soak run: the panel (offscreen, in this process) and korvo-ctl record, each against its
// own paced korvo-sim, for a given time under a schedule of faults, each failure followed by
// what an operator would do. Prints what happened and exits 1 when a fault and its reported
// failure do not pair up, a request overlapped another, a program crashed or the recorder
// files do not hold the rows their writers counted. Leaks are the sanitizer build's to report.
#include "bench_support.h"
#include "platform/ui_pause.h"
#include "sim/fault_schedule.h"
#include "soak/ctl_driver.h"
#include "soak/panel_driver.h"
#include "soak/recorder_rows.h"
#include "soak/sim_child.h"
#include "soak/soak_report.h"
#include "soak/stall_watch.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string_view>
#include <vector>

using namespace korvo;
using namespace korvo::soak;
using korvo::bench::ResidentKiB;

namespace {

struct SoakOptions {
    double seconds = 60.0;
    bool tcp = true;
    int faultEvery = 300;
    double restartEvery = 20.0;
    int baud = 115200;
    QString sim;
    QString ctl;
    QString folder;
};

// The simulators log every exchange and flush at once, inside their reply loops, and the
// recorders flush their rows. On a disk busy with builds a flush has stalled a simulator for
// nearly two seconds, past the panel's time-out: a failure of the disk, not of the programs
// under soak. So the run's files go to a RAM file system unless TMPDIR or --folder says
// otherwise.
QString DefaultFolder() {
    if (!qEnvironmentVariableIsEmpty("TMPDIR")) {
        return QDir::tempPath();
    }
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

QString Beside(const QString& name, const char* builtPath) {
    return builtPath[0] != '\0' ? QString::fromUtf8(builtPath) : name;
}

std::optional<SoakOptions> ParseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the panel and korvo-ctl record against korvo-sim under a fault schedule."));
    parser.addHelpOption();
    const QCommandLineOption seconds({QStringLiteral("seconds")},
                                     QStringLiteral("Length of the run (default 60)."),
                                     QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption link({QStringLiteral("link")},
                                  QStringLiteral("tcp or pty: the panel's link (default tcp)."),
                                  QStringLiteral("KIND"), QStringLiteral("tcp"));
    const QCommandLineOption every(
        {QStringLiteral("fault-every")},
        QStringLiteral("A scheduled fault on every Nth measurement request (default 300)."),
        QStringLiteral("N"), QStringLiteral("300"));
    const QCommandLineOption restart(
        {QStringLiteral("restart-every")},
        QStringLiteral("Restart the panel's simulator (on a pty: remove and recreate it) every "
                       "S seconds (default 20)."),
        QStringLiteral("S"), QStringLiteral("20"));
    const QCommandLineOption baud({QStringLiteral("baud")},
                                  QStringLiteral("Line rate of the simulators (default 115200)."),
                                  QStringLiteral("BAUD"), QStringLiteral("115200"));
    const QCommandLineOption sim({QStringLiteral("sim")}, QStringLiteral("korvo-sim to run."),
                                 QStringLiteral("PATH"),
                                 Beside(QStringLiteral("korvo-sim"), KORVO_SIM_PATH));
    const QCommandLineOption ctl({QStringLiteral("ctl")}, QStringLiteral("korvo-ctl to run."),
                                 QStringLiteral("PATH"),
                                 Beside(QStringLiteral("korvo-ctl"), KORVO_CTL_PATH));
    const QCommandLineOption folder(
        {QStringLiteral("folder")},
        QStringLiteral("Where the run's files go (default: TMPDIR if set, else /dev/shm)."),
        QStringLiteral("DIR"), DefaultFolder());
    parser.addOptions({seconds, link, every, restart, baud, sim, ctl, folder});
    parser.process(arguments);
    SoakOptions o;
    bool ok[4] = {};
    o.seconds = parser.value(seconds).toDouble(&ok[0]);
    o.faultEvery = parser.value(every).toInt(&ok[1]);
    o.restartEvery = parser.value(restart).toDouble(&ok[2]);
    o.baud = parser.value(baud).toInt(&ok[3]);
    o.tcp = parser.value(link) == QStringLiteral("tcp");
    o.sim = parser.value(sim);
    o.ctl = parser.value(ctl);
    o.folder = parser.value(folder);
    const bool linkKnown = o.tcp || parser.value(link) == QStringLiteral("pty");
    // Faults closer than a few seconds' worth of requests would hit the reconnect itself.
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || !linkKnown || o.seconds <= 0.0 ||
        o.faultEvery < 150 || o.restartEvery < 5.0 || o.baud <= 0) {
        std::fprintf(stderr, "soak: bad options (see --help; --fault-every at least 150, "
                             "--restart-every at least 5)\n");
        return std::nullopt;
    }
    return o;
}

// The kinds in turn, beginning `first` places into the list: a restarted simulator goes on
// where the last one stopped, so short runs between restarts still meet every kind.
QStringList SimArgs(const SoakOptions& o, bool tcp, long first) {
    using sim::ScheduledFault;
    std::vector<ScheduledFault> scheduled = {ScheduledFault::Late, ScheduledFault::HeaderCrc,
                                             ScheduledFault::DataCrc, ScheduledFault::Error,
                                             ScheduledFault::Short};
    if (tcp) {
        scheduled.push_back(ScheduledFault::Close);
    }
    QStringList kinds;
    for (const ScheduledFault fault : scheduled) {
        const std::string_view name = sim::ScheduledFaultName(fault);
        kinds << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    const qsizetype shift = static_cast<qsizetype>(first % kinds.size());
    kinds = kinds.mid(shift) + kinds.mid(0, shift);
    return {QStringLiteral("--baud"),        QString::number(o.baud),
            QStringLiteral("--fault-every"), QString::number(o.faultEvery),
            QStringLiteral("--fault-on"),    QStringLiteral("8"),
            QStringLiteral("--fault-kinds"), kinds.join(QLatin1Char(','))};
}

// The faults the simulator logged since the last look; returns how many.
long TakeFaults(SimChild& sim, SoakTally& tally) {
    const std::vector<InjectedFault> faults = sim.TakeScheduledFaults();
    for (const InjectedFault fault : faults) {
        tally.Injected(fault);
    }
    return static_cast<long>(faults.size());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const std::optional<SoakOptions> options = ParseOptions(QCoreApplication::arguments());
    if (!options) {
        return 2;
    }
    const SoakOptions& o = *options;
    QTemporaryDir folder(QDir(o.folder).filePath(QStringLiteral("korvo-soak-XXXXXX")));
    if (!folder.isValid()) {
        std::fprintf(stderr, "soak: cannot make a folder in %s\n", qPrintable(o.folder));
        return 1;
    }
    const QString panelFolder = QDir(folder.path()).filePath(QStringLiteral("panel"));
    const QString ctlFolder = QDir(folder.path()).filePath(QStringLiteral("ctl"));
    QDir().mkpath(panelFolder);
    QDir().mkpath(ctlFolder);

    SimChild panelSim(o.sim, panelFolder, SimArgs(o, o.tcp, 0), o.tcp);
    SimChild ctlSim(o.sim, ctlFolder, SimArgs(o, true, 0), true);
    PanelDriver panel;
    if (!panelSim.Start() || !ctlSim.Start() ||
        !panel.Start(panelFolder, o.tcp, panelSim.port(), panelSim.linkPath())) {
        std::fprintf(stderr, "soak: cannot start korvo-sim (%s) and the panel\n",
                     qPrintable(o.sim));
        return 1;
    }
    SoakRun run;
    const StallWatch stalls(0.5);
    run.residentStartKiB = ResidentKiB();
    SoakTally panelTally;
    SoakTally ctlTally;
    CtlDriver ctl(o.ctl, ctlFolder, ctlSim.port(), ctlTally);
    ctl.collectFaults = [&] { TakeFaults(ctlSim, ctlTally); };
    ctl.Begin();

    QElapsedTimer clock;
    clock.start();
    bool ending = false;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [&] {
        ending = true;
        if (panel.TransferRunning()) {
            panel.Stop();
        }
    });
    end.start(static_cast<int>(o.seconds * 1000.0));
    const QString recorderFile = QDir(panelFolder).filePath(QStringLiteral("RECORD.DAT"));
    QTimer::singleShot(60000, [&] { run.residentMinuteKiB = ResidentKiB(); });

    // The external fault comes half a second into a run that began after a scheduled fault,
    // so no scheduled fault is on the line when the simulator goes.
    QTimer externalFault;
    externalFault.setSingleShot(true);
    QObject::connect(&externalFault, &QTimer::timeout, [&] {
        if (panel.TransferRunning() && !ending) {
            panelTally.Injected(o.tcp ? InjectedFault::SimRestart : InjectedFault::PtyGone);
            panelSim.Stop();
        }
    });
    double lastExternal = 0.0;
    long panelFaultsSeen = 0;
    while (!ending) {
        const double now = clock.elapsed() / 1000.0;
        if (now - lastExternal >= o.restartEvery) {
            lastExternal = now;
            externalFault.start(500);
        }
        // Every other run is a recording on the recorder page, which runs the transfer itself.
        const bool recording = run.panelRuns % 2 == 1;
        const TransferEnd transfer =
            recording ? panel.RunRecording(recorderFile) : panel.RunTransfer();
        externalFault.stop();
        ++run.panelRuns;
        panelFaultsSeen += TakeFaults(panelSim, panelTally);
        if (!transfer.started) {
            ++run.refusedStarts;
            platform::PauseKeepingUiAlive(1.0);
            continue;
        }
        if (!transfer.failed) {
            continue; // stopped at the end
        }
        if (transfer.ranNothing) {
            // The failure on show is the last run's, already paired with its fault.
            ++run.emptyStarts;
            std::fprintf(stderr, "soak: %.1f s: start ran nothing; status \"%s\"\n",
                         clock.elapsed() / 1000.0, qPrintable(transfer.mainStatus));
            platform::PauseKeepingUiAlive(1.0);
            continue;
        }
        const std::size_t mismatchesBefore = panelTally.mismatches().size();
        panelTally.Reported({transfer.failure, transfer.mainStatus.toStdString()},
                            transfer.expectedFailureStatus.toStdString());
        if (panelTally.mismatches().size() > mismatchesBefore) {
            std::fprintf(stderr,
                         "soak: %.1f s: %s (sim-%d.log near %.1f s; longest stall of the soak in "
                         "the last 5 s: %.2f s)\n",
                         clock.elapsed() / 1000.0, panelTally.mismatches().back().c_str(),
                         panelSim.starts(), panelSim.SecondsSinceStart(),
                         stalls.LongestRecently(5.0));
        }
        if (!panelSim.Running()) {
            panelSim.SetArgs(SimArgs(o, o.tcp, panelFaultsSeen));
            // A pseudo-terminal that vanished comes back a moment later.
            platform::PauseKeepingUiAlive(o.tcp ? 0.2 : 2.0);
            if (!panelSim.Start()) {
                ++run.simStartFailures;
            }
        }
        const link::FailureCause cause = transfer.failure.cause;
        if (cause == link::FailureCause::ServerClosed || cause == link::FailureCause::DeviceGone) {
            if (!panel.Reconnect(30)) {
                ++run.reconnectFailures;
            }
        }
        // The operator reads the line, and a late reply comes and goes meanwhile.
        platform::PauseKeepingUiAlive(2.0);
    }
    ctl.Finish();
    // Stopped here, not at exit, so that how they ended is part of the figures.
    panelSim.Stop();
    ctlSim.Stop();
    TakeFaults(panelSim, panelTally);
    TakeFaults(ctlSim, ctlTally);
    panelTally.Close();
    ctlTally.Close();
    run.seconds = clock.elapsed() / 1000.0;
    run.residentEndKiB = ResidentKiB();
    run.stalls = stalls.count();
    run.longestStallSeconds = stalls.longestSeconds();
    run.panelCycles = panelSim.measurementRequests();
    run.ctlCycles = ctlSim.measurementRequests();
    run.overlaps = panelSim.overlaps() + ctlSim.overlaps();
    run.simUnexpectedEnds = panelSim.unexpectedEnds() + ctlSim.unexpectedEnds();
    run.panelRowsWritten = panel.recorderRowsWritten();
    run.panelRowsFailed = panel.recorderRowsFailed();
    const RecorderRows rows = CountRecorderRows(recorderFile.toStdString());
    run.panelRowsCounted = rows.rows;
    run.panelRowsMalformed = rows.malformed;
    run.ctl = ctl.figures();
    if (PrintSoakReport(stdout, o.tcp, run, panelTally, ctlTally)) {
        return 0;
    }
    // The simulators' request logs and the recorder files say what happened, and when.
    folder.setAutoRemove(false);
    std::printf("logs and recorder files kept in %s\n", qPrintable(folder.path()));
    return 1;
}
