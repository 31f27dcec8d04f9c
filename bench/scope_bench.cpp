// Scope throughput: the whole panel offscreen with every display updating, START and VIDEO of
// the main window and Run and Video of the touch layout against korvo-sim over loopback TCP,
// instant and paced like a 115200-baud line. Cycles per second, CPU time per 1000 paced
// cycles, the share of one core and the panel thread's wake-ups per cycle, each also with the
// statistics page in front, the paced rate beside korvo-ctl's on a sim of its own with the same
// pacing, and resident memory after 1,000 and after 100,000 cycles. Prints figures only.
#include "app/application.h"
#include "app/event_dispatcher.h"
#include "bench_support.h"
#include "link/byte_transport.h"
#include "params/app_settings.h"
#include "quiet_popups.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

using namespace korvo;
using bench::CpuSeconds;
using bench::QuietPopups;
using bench::ResidentKiB;
using bench::Sim;
using bench::ThreadWakeUps;

constexpr int kPacedBaud = 115200;
// 8N1: ten bit times per byte. A measurement cycle moves a request and a 60-byte reply; a video
// cycle adds a request and a 512-byte reply.
constexpr int kMeasurementCycleBytes = 8 + 8 + 60;
constexpr int kVideoCycleBytes = kMeasurementCycleBytes + 8 + 8 + 512;

// Sits between the link and the panel's transport and counts requests; after the last request
// of the wanted cycles it stops the transfer the way STOP does, so that cycle still completes.
class CountingTransport final : public link::ByteTransport {
  public:
    CountingTransport(link::ByteTransport& inner, app::LinkAccess& access)
        : inner_(inner), access_(access) {}

    void StopAfter(long requests) {
        written_ = 0;
        stopAt_ = requests;
    }

    base::CommType Type() const override { return inner_.Type(); }
    void FlushQueues() override { inner_.FlushQueues(); }
    void Write(std::span<const std::uint8_t> bytes) override {
        inner_.Write(bytes);
        if (++written_ >= stopAt_) {
            access_.StopTransfer();
        }
    }
    std::size_t BytesAvailable() override { return inner_.BytesAvailable(); }
    std::size_t Read(std::span<std::uint8_t> into) override { return inner_.Read(into); }
    void WaitForActivity(double maxSeconds) override { inner_.WaitForActivity(maxSeconds); }
    void Wake() override { inner_.Wake(); }
    void ExpectBytes(std::size_t bytes) override { inner_.ExpectBytes(bytes); }
    std::uint16_t TakeLineStatus() override { return inner_.TakeLineStatus(); }
    bool TakePeerClosed() override { return inner_.TakePeerClosed(); }

  private:
    link::ByteTransport& inner_;
    app::LinkAccess& access_;
    long written_ = 0;
    long stopAt_ = 0;
};

struct Run {
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    long wakeUps = 0; // of the panel's thread
    long cycles = 0;
    bool completed = false;
};

// The panel on its own scratch folder, connected to one sim.
class Panel {
  public:
    bool Start(const QString& port) {
        if (!dir_.isValid()) {
            return false;
        }
        params::AppSettings s;
        s.commType = base::CommType::Tcp;
        s.ipAddress = "127.0.0.1";
        s.tcpPort = port.toStdString();
        s.panelX = 100;
        s.panelY = 80;
        s.panelWidth = 777;
        s.panelHeight = 534;
        const QString ini = QDir(dir_.path()).filePath(QStringLiteral("DX-MS-Rivev.ini"));
        if (!params::SaveSettings(ini.toStdString(), s)) {
            return false;
        }
        app_ = std::make_unique<app::Application>(dir_.path(), &popups_);
        if (!app_->Load() || !app_->Start().Ready()) {
            return false;
        }
        app::LinkAccess& access = app_->context().access;
        inner_ = access.Link().transport();
        counting_ = std::make_unique<CountingTransport>(*inner_, access);
        access.Attach(counting_.get(), inner_->Type());
        return true;
    }

    ~Panel() {
        if (app_ && inner_ != nullptr) {
            app_->context().access.Attach(inner_, inner_->Type());
        }
    }

    // The layout the next runs use, switched with the main window's touch toggle.
    void UseTouchLayout(bool on) {
        QPushButton* toggle = app_->panels().PANEL().TOGGBTNtouchpanel;
        if (toggle->isChecked() != on) {
            toggle->click();
        }
    }

    // The statistics page of the layout in use in front (its figures and histogram drawn at the
    // window's pace), or the page the layout starts with.
    void ShowStatisticsPage(bool on) {
        if (!app_->state().touchMode) {
            Ui::PANEL& m = app_->panels().PANEL();
            (on ? m.TOGGBTN_Statistics : m.TOGGBTN_Para0)->click();
            return;
        }
        Ui::TSDPANEL& t = app_->panels().TSDPANEL();
        (on ? t.TTOGG_Statistics : t.TTOGG_Num)->click();
    }

    // START (or VIDEO) of the layout in use until `cycles` cycles of `requestsPerCycle`
    // requests have completed.
    Run Cycles(bool video, long cycles) {
        const long requestsPerCycle = video ? 2 : 1;
        QPushButton* start = StartButton(video);
        counting_->StopAfter(cycles * requestsPerCycle);
        QElapsedTimer wall;
        const double cpu = CpuSeconds();
        const long wakeUps = ThreadWakeUps();
        wall.start();
        start->click();
        Run run;
        run.seconds = wall.nsecsElapsed() / 1e9;
        run.cpuSeconds = CpuSeconds() - cpu;
        run.wakeUps = ThreadWakeUps() - wakeUps;
        run.cycles = cycles;
        run.completed = app_->context().access.transferState() == measure::TransferState::Stopped;
        return run;
    }

  private:
    QPushButton* StartButton(bool video) {
        if (!app_->state().touchMode) {
            Ui::PANEL& m = app_->panels().PANEL();
            return video ? m.BTNVideo : m.BTNRun;
        }
        // The touch buttons come back only through STOP.
        Ui::TSDPANEL& t = app_->panels().TSDPANEL();
        t.BTNStop->click();
        return video ? t.BTNVideo : t.BTNRun;
    }

    QTemporaryDir dir_;
    QuietPopups popups_;
    std::unique_ptr<app::Application> app_;
    link::ByteTransport* inner_ = nullptr;
    std::unique_ptr<CountingTransport> counting_;
};

// CPU time over wall time: how much of one core the run kept busy.
double CoreShare(const Run& run) {
    return run.seconds > 0.0 ? 100.0 * run.cpuSeconds / run.seconds : 0.0;
}

double WakeUpsPerCycle(const Run& run) {
    return run.cycles > 0 ? static_cast<double>(run.wakeUps) / run.cycles : 0.0;
}

double Rate(const Run& run) {
    return run.seconds > 0.0 ? run.cycles / run.seconds : 0.0;
}

void PrintRate(const char* what, const Run& run, double lineLimit) {
    std::printf("%-44s %8.1f cycles/s", what, run.cycles / run.seconds);
    if (lineLimit > 0.0) {
        std::printf("  (line limit %.1f/s, %.0f%%)", lineLimit,
                    100.0 * run.cycles / run.seconds / lineLimit);
    }
    std::printf("  [%ld cycles, %.2f s%s]\n", run.cycles, run.seconds,
                run.completed ? "" : ", ENDED EARLY");
}

void PrintPaced(const char* what, const Run& run, int cycleBytes) {
    PrintRate(what, run, kPacedBaud / 10.0 / cycleBytes);
    std::printf("%-44s %8.3f CPU s per 1000 cycles (wall %.2f s), %.1f%% of one core\n", what,
                run.cpuSeconds * 1000.0 / run.cycles, run.seconds, CoreShare(run));
    std::printf("%-44s %8.2f wake-ups per cycle\n", what, WakeUpsPerCycle(run));
}

constexpr char kUsage[] =
    "Usage: scope_bench [--sim PATH] [--ctl PATH] [--long-cycles N] [--paced-cycles N]\n"
    "  --sim PATH          korvo-sim to run against (default: the one built beside)\n"
    "  --ctl PATH          korvo-ctl whose paced rate the panel's is set beside\n"
    "  --long-cycles N     measurement cycles of the memory run (default 100000)\n"
    "  --paced-cycles N    measurement cycles of each paced run, a tenth of them for video\n"
    "                      (default 1000)\n"
    "Runs offscreen unless QT_QPA_PLATFORM says otherwise (e.g. xcb under xvfb-run).\n";

QString PathOption(const QStringList& args, const char* option, const char* builtIn,
                   const char* fallback) {
    const qsizetype at = args.indexOf(QLatin1String(option));
    if (at >= 0 && at + 1 < args.size()) {
        return args[at + 1];
    }
    return QString::fromUtf8(std::strlen(builtIn) > 0 ? builtIn : fallback);
}

long CountOption(const QStringList& args, const char* option, long fallback) {
    const qsizetype at = args.indexOf(QLatin1String(option));
    const long value = at >= 0 && at + 1 < args.size() ? args[at + 1].toLong() : 0;
    return value > 0 ? value : fallback;
}

// korvo-ctl measure for `count` frames; the wall time of the whole process.
double CtlSeconds(const QString& ctl, const QString& port, long count) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer wall;
    wall.start();
    process.start(ctl,
                  {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:") + port,
                   QStringLiteral("measure"), QStringLiteral("--count"), QString::number(count)});
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        return -1.0;
    }
    return wall.nsecsElapsed() / 1e9;
}

// Frames per second of korvo-ctl measure; a run of one frame is taken off, so that start-up
// and the device check do not count.
double CtlRate(const QString& ctl, const QString& port, long count) {
    const double one = CtlSeconds(ctl, port, 1);
    const double all = CtlSeconds(ctl, port, count);
    return one < 0.0 || all <= one ? -1.0 : (count - 1) / (all - one);
}

} // namespace

int main(int argc, char** argv) {
    // A benchmark of the panel, not of a display server: offscreen unless told otherwise, with
    // a private runtime folder so Qt stays quiet.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    // The event dispatcher the panel itself runs on.
    app::UseQtEventDispatcher();
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
#ifdef KORVO_SIM_PATH
    const QString simPath = PathOption(args, "--sim", KORVO_SIM_PATH, "korvo-sim");
#else
    const QString simPath = PathOption(args, "--sim", "", "korvo-sim");
#endif
#ifdef KORVO_CTL_PATH
    const QString ctlPath = PathOption(args, "--ctl", KORVO_CTL_PATH, "korvo-ctl");
#else
    const QString ctlPath = PathOption(args, "--ctl", "", "korvo-ctl");
#endif
    const long longCycles = CountOption(args, "--long-cycles", 100000);
    const long pacedCycles = CountOption(args, "--paced-cycles", 1000);
    const long pacedVideo = std::max(1L, pacedCycles / 10);
    std::printf("platform: %s, event dispatcher: %s\n", qPrintable(QGuiApplication::platformName()),
                QAbstractEventDispatcher::instance()->metaObject()->className());

    Run ceiling;
    Run touchCeiling;
    Run statsCeiling[2];
    {
        Sim sim;
        Panel panel;
        if (!sim.Start(simPath, true, 0) || !panel.Start(sim.where())) {
            std::fprintf(stderr, "cannot start korvo-sim (%s) and the panel\n",
                         qPrintable(simPath));
            return 1;
        }
        ceiling = panel.Cycles(false, 20000);
        PrintRate("measurement, instant sim", ceiling, 0.0);
        PrintRate("video, instant sim", panel.Cycles(true, 2000), 0.0);
        panel.ShowStatisticsPage(true);
        statsCeiling[0] = panel.Cycles(false, 20000);
        PrintRate("measurement, instant sim, statistics page", statsCeiling[0], 0.0);
        panel.ShowStatisticsPage(false);
        panel.UseTouchLayout(true);
        touchCeiling = panel.Cycles(false, 20000);
        PrintRate("touch measurement, instant sim", touchCeiling, 0.0);
        PrintRate("touch video, instant sim", panel.Cycles(true, 2000), 0.0);
        panel.ShowStatisticsPage(true);
        statsCeiling[1] = panel.Cycles(false, 20000);
        PrintRate("touch measurement, instant, statistics page", statsCeiling[1], 0.0);
        panel.ShowStatisticsPage(false);
        panel.UseTouchLayout(false);

        panel.Cycles(false, 1000);
        const long after1000 = ResidentKiB();
        const Run rest = panel.Cycles(false, std::max(1L, longCycles - 1000));
        const long afterLong = ResidentKiB();
        std::printf("resident memory after %ld cycles: %ld KiB; after %ld cycles: %ld KiB "
                    "(%+ld KiB)%s\n",
                    1000L, after1000, std::max(1001L, longCycles), afterLong, afterLong - after1000,
                    rest.completed ? "" : " ENDED EARLY");
    }
    Run paced[2];
    Run pacedVideoRun[2];
    Run pacedStats[2];
    {
        Sim sim;
        Panel panel;
        if (!sim.Start(simPath, true, kPacedBaud) || !panel.Start(sim.where())) {
            std::fprintf(stderr, "cannot start the paced korvo-sim and the panel\n");
            return 1;
        }
        for (const bool touch : {false, true}) {
            panel.UseTouchLayout(touch);
            paced[touch] = panel.Cycles(false, pacedCycles);
            PrintPaced(touch ? "touch measurement, paced 115200" : "measurement, paced 115200",
                       paced[touch], kMeasurementCycleBytes);
            pacedVideoRun[touch] = panel.Cycles(true, pacedVideo);
            PrintPaced(touch ? "touch video, paced 115200" : "video, paced 115200",
                       pacedVideoRun[touch], kVideoCycleBytes);
            panel.ShowStatisticsPage(true);
            pacedStats[touch] = panel.Cycles(false, pacedCycles);
            PrintPaced(touch ? "touch measurement, paced, statistics page"
                             : "measurement, paced 115200, statistics page",
                       pacedStats[touch], kMeasurementCycleBytes);
            panel.ShowStatisticsPage(false);
        }
    }
    double ctlRate = -1.0;
    {
        // A sim of its own with the same pacing: the sim serves one client at a time.
        Sim sim;
        if (sim.Start(simPath, true, kPacedBaud)) {
            ctlRate = CtlRate(ctlPath, sim.where(), pacedCycles);
        }
        if (ctlRate > 0.0) {
            std::printf("%-44s %8.1f cycles/s  (line limit %.1f/s, %.0f%%)\n",
                        "korvo-ctl measure, paced 115200", ctlRate,
                        kPacedBaud / 10.0 / kMeasurementCycleBytes,
                        100.0 * ctlRate / (kPacedBaud / 10.0 / kMeasurementCycleBytes));
        } else {
            std::printf("korvo-ctl measure, paced 115200: no figure (%s)\n", qPrintable(ctlPath));
        }
    }

    std::printf("\nfigures (%s)\n", qPrintable(QGuiApplication::platformName()));
    std::printf("  measurement loop paced at 115200, share of one core: %.1f %% (touch %.1f %%)\n",
                CoreShare(paced[0]), CoreShare(paced[1]));
    std::printf("  wake-ups of the panel's thread per paced cycle: %.2f (touch %.2f); video %.2f "
                "(touch %.2f); statistics page %.2f (touch %.2f)\n",
                WakeUpsPerCycle(paced[0]), WakeUpsPerCycle(paced[1]),
                WakeUpsPerCycle(pacedVideoRun[0]), WakeUpsPerCycle(pacedVideoRun[1]),
                WakeUpsPerCycle(pacedStats[0]), WakeUpsPerCycle(pacedStats[1]));
    if (ctlRate > 0.0) {
        std::printf("  paced rate beside korvo-ctl measure (%.1f/s): %.1f %% (touch %.1f %%)\n",
                    ctlRate, 100.0 * Rate(paced[0]) / ctlRate, 100.0 * Rate(paced[1]) / ctlRate);
    }
    std::printf("  ceiling, instant sim, every display live: %.0f cycles/s (touch %.0f)\n",
                Rate(ceiling), Rate(touchCeiling));
    std::printf("  video loop paced at 115200, share of one core: %.1f %% (touch %.1f %%)\n",
                CoreShare(pacedVideoRun[0]), CoreShare(pacedVideoRun[1]));
    std::printf("  with the statistics page open: paced %.1f cycles/s, %.3f CPU s per 1000 cycles "
                "(touch %.1f cycles/s, %.3f CPU s); ceiling %.0f cycles/s (touch %.0f)\n",
                Rate(pacedStats[0]), 1000.0 * pacedStats[0].cpuSeconds / pacedStats[0].cycles,
                Rate(pacedStats[1]), 1000.0 * pacedStats[1].cpuSeconds / pacedStats[1].cycles,
                Rate(statsCeiling[0]), Rate(statsCeiling[1]));
    std::printf("  without it: paced %.1f cycles/s, %.3f CPU s per 1000 cycles (touch %.1f "
                "cycles/s, %.3f CPU s)\n",
                Rate(paced[0]), 1000.0 * paced[0].cpuSeconds / paced[0].cycles, Rate(paced[1]),
                1000.0 * paced[1].cpuSeconds / paced[1].cycles);
    return 0;
}
