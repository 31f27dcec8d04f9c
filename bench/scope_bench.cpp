// Scope throughput: the whole panel offscreen with every display updating, START and VIDEO of
// the main window and Run and Video of the touch layout against korvo-sim over loopback TCP,
// instant and paced like a 115200-baud line. Cycles per second, CPU time per 1000 paced
// cycles, and resident memory after 1,000 and after 100,000 cycles. Prints figures only.
//
//   scope_bench [--sim PATH] [--long-cycles N]
#include "app/application.h"
#include "app/popups.h"
#include "bench_support.h"
#include "link/byte_transport.h"
#include "params/app_settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

using namespace korvo;
using bench::CpuSeconds;
using bench::Sim;

constexpr int kPacedBaud = 115200;
// 8N1: ten bit times per byte. A measurement cycle moves a request and a 60-byte reply; a video
// cycle adds a request and a 512-byte reply.
constexpr int kMeasurementCycleBytes = 8 + 8 + 60;
constexpr int kVideoCycleBytes = kMeasurementCycleBytes + 8 + 8 + 512;

long ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

class QuietPopups final : public app::Popups {
  public:
    void Message(const QString&, const QString&) override {}
    bool AskYesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> ChooseSaveFile(const app::FileDialogSpec&) override { return {}; }
    std::optional<QString> ChooseLoadFile(const app::FileDialogSpec&) override { return {}; }
};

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

    link::CommType Type() const override { return inner_.Type(); }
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
        s.commType = link::CommType::Tcp;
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
        if (!app_->Load() || app_->Start() != 1) {
            return false;
        }
        app::AppState& state = app_->state();
        inner_ = state.link.transport();
        counting_ = std::make_unique<CountingTransport>(*inner_, app_->context().access);
        state.link.Attach(counting_.get());
        return true;
    }

    ~Panel() {
        if (app_ && inner_ != nullptr) {
            app_->state().link.Attach(inner_);
        }
    }

    // The layout the next runs use, switched with the main window's touch toggle.
    void UseTouchLayout(bool on) {
        QPushButton* toggle = app_->panels().PANEL().TOGGBTNtouchpanel;
        if (toggle->isChecked() != on) {
            toggle->click();
        }
    }

    // START (or VIDEO) of the layout in use until `cycles` cycles of `requestsPerCycle`
    // requests have completed.
    Run Cycles(bool video, long cycles) {
        const long requestsPerCycle = video ? 2 : 1;
        QPushButton* start = StartButton(video);
        counting_->StopAfter(cycles * requestsPerCycle);
        QElapsedTimer wall;
        const double cpu = CpuSeconds();
        wall.start();
        start->click();
        Run run;
        run.seconds = wall.nsecsElapsed() / 1e9;
        run.cpuSeconds = CpuSeconds() - cpu;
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
    std::printf("%-44s %8.3f CPU s per 1000 cycles (wall %.2f s)\n", what,
                run.cpuSeconds * 1000.0 / run.cycles, run.seconds);
}

QString SimPath(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--sim"));
    if (at >= 0 && at + 1 < args.size()) {
        return args[at + 1];
    }
#ifdef KORVO_SIM_PATH
    return QStringLiteral(KORVO_SIM_PATH);
#else
    return QStringLiteral("korvo-sim");
#endif
}

long LongCycles(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--long-cycles"));
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toLong() : 100000;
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
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString simPath = SimPath(args);

    {
        Sim sim;
        Panel panel;
        if (!sim.Start(simPath, true, 0) || !panel.Start(sim.where())) {
            std::fprintf(stderr, "cannot start korvo-sim (%s) and the panel\n",
                         qPrintable(simPath));
            return 1;
        }
        PrintRate("measurement, instant sim", panel.Cycles(false, 20000), 0.0);
        PrintRate("video, instant sim", panel.Cycles(true, 2000), 0.0);
        panel.UseTouchLayout(true);
        PrintRate("touch measurement, instant sim", panel.Cycles(false, 20000), 0.0);
        PrintRate("touch video, instant sim", panel.Cycles(true, 2000), 0.0);
        panel.UseTouchLayout(false);

        const long longCycles = LongCycles(args);
        panel.Cycles(false, 1000);
        const long after1000 = ResidentKiB();
        const Run rest = panel.Cycles(false, longCycles - 1000);
        const long afterLong = ResidentKiB();
        std::printf("resident memory after %ld cycles: %ld KiB; after %ld cycles: %ld KiB "
                    "(%+ld KiB)%s\n",
                    1000L, after1000, longCycles, afterLong, afterLong - after1000,
                    rest.completed ? "" : " ENDED EARLY");
    }
    {
        Sim sim;
        Panel panel;
        if (!sim.Start(simPath, true, kPacedBaud) || !panel.Start(sim.where())) {
            std::fprintf(stderr, "cannot start the paced korvo-sim and the panel\n");
            return 1;
        }
        for (const bool touch : {false, true}) {
            panel.UseTouchLayout(touch);
            PrintPaced(touch ? "touch measurement, paced 115200" : "measurement, paced 115200",
                       panel.Cycles(false, 1000), kMeasurementCycleBytes);
            PrintPaced(touch ? "touch video, paced 115200" : "video, paced 115200",
                       panel.Cycles(true, 100), kVideoCycleBytes);
        }
    }
    return 0;
}
