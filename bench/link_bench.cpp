// Link throughput: measurement exchanges per second against korvo-sim over loopback TCP and a
// pty, instant and paced like a 115200-baud line, and the CPU time and wake-ups the waits cost.
// Prints figures only.
//
//   link_bench [--sim PATH] [--seconds S] [--trace] [--only TEXT]
//
// --only runs just the runs whose label holds TEXT (e.g. "paced 115200, pty"), so that a
// profiler or system-call count sees one kind of line alone.
// --trace attaches a frame observer that formats every frame into a line and discards it, to
// compare the cost of the wire trace with the link as it runs without one.
#if __has_include(<QCoreApplication>)

#include "bench_support.h"
#include "link/clock.h"
#include "link/frame_trace.h"
#include "link/frame_trace_text.h"
#include "link/measurement_request.h"
#include "link/sensor_link.h"
#include "platform/serial_transport.h"
#include "platform/tcp_transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace {

using namespace korvo;
using bench::CpuSeconds;
using bench::Sim;
using bench::ThreadWakeUps;

// One measurement exchange: 8-byte request, 8-byte header and 60 data bytes in reply.
constexpr int kBytesPerExchange = 8 + 8 + 60;
constexpr int kPacedBaud = 115200;
// 8N1: ten bit times per byte.
constexpr double kLineLimit = kPacedBaud / 10.0 / kBytesPerExchange;

// What a trace costs up to its output: the line is made, then thrown away.
class DiscardingTrace final : public link::FrameObserver {
  public:
    void OnFrame(const link::FrameRecord& record) override {
        const auto start = std::chrono::steady_clock::now();
        link::FormatFrameRecord(record, 0.0, line_);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        characters += line_.size();
        ++lines;
    }
    std::size_t lines = 0;
    std::size_t characters = 0;
    double seconds = 0.0; // spent making lines

  private:
    std::string line_;
};

struct Figures {
    int exchanges = 0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    long wakeUps = 0;
    bool failed = false;
};

Figures Measure(link::SensorLink& link, double seconds) {
    measure::MeasurementFrame frame;
    Figures f;
    QElapsedTimer elapsed;
    elapsed.start();
    const double cpuBefore = CpuSeconds();
    const long wakeUpsBefore = ThreadWakeUps();
    while (elapsed.elapsed() < seconds * 1000.0) {
        if (!Succeeded(link::RequestMeasurement(link, frame))) {
            f.failed = true;
            break;
        }
        ++f.exchanges;
    }
    f.seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    f.cpuSeconds = CpuSeconds() - cpuBefore;
    f.wakeUps = ThreadWakeUps() - wakeUpsBefore;
    return f;
}

std::optional<Figures> Run(const QString& simPath, bool tcp, int baud, double seconds,
                           link::FrameObserver* trace) {
    Sim sim;
    if (!sim.Start(simPath, tcp, baud)) {
        std::printf("  (korvo-sim did not start: %s)\n", qPrintable(simPath));
        return std::nullopt;
    }
    link::SteadyClock clock;
    link::SensorLink link(clock);
    link::StatusText& status = link.Status();
    std::unique_ptr<link::ByteTransport> transport;
    if (tcp) {
        auto t = std::make_unique<platform::TcpTransport>();
        status.Set(t->ConnectTcp("127.0.0.1", sim.where().toInt()).status);
        link.SetCommType(base::CommType::Tcp);
        transport = std::move(t);
    } else {
        auto s = std::make_unique<platform::SerialTransport>();
        status.Set(s->OpenSerialDevice(sim.where(), 4).status);
        transport = std::move(s);
    }
    link.Attach(transport.get());
    link.SetFrameObserver(trace);
    Figures f = Measure(link, seconds);
    link.Attach(nullptr);
    if (f.failed) {
        std::printf("  (stopped early: %s)\n", status.str().c_str());
    }
    return f;
}

// `lineLimit` > 0: the rate is also given as a share of what the paced line allows.
void Print(const char* label, const std::optional<Figures>& f, double lineLimit) {
    if (!f) {
        return;
    }
    const double cpuPer1000 = f->exchanges > 0 ? f->cpuSeconds * 1000.0 / f->exchanges : 0.0;
    const double wakeUps = f->exchanges > 0 ? static_cast<double>(f->wakeUps) / f->exchanges : 0.0;
    std::printf("%-30s %9.1f exchanges/s  (%d in %.2f s; CPU %.3f s per 1000 exchanges; "
                "%.2f wake-ups per exchange)\n",
                label, f->exchanges / f->seconds, f->exchanges, f->seconds, cpuPer1000, wakeUps);
    if (lineLimit > 0.0) {
        std::printf("%-30s %9.1f %% of the line's limit\n", "",
                    100.0 * f->exchanges / f->seconds / lineLimit);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString simPath = QCoreApplication::applicationDirPath() + "/../tools/sim/korvo-sim";
    double seconds = 3.0;
    bool traced = false;
    QString only;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--trace") {
            traced = true;
        } else if (args[i] == "--sim" && i + 1 < args.size()) {
            simPath = args[++i];
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            seconds = args[++i].toDouble();
        } else if (args[i] == "--only" && i + 1 < args.size()) {
            only = args[++i];
        }
    }
    DiscardingTrace discard;
    link::FrameObserver* const trace = traced ? &discard : nullptr;
    std::printf("Measurement exchange: %d bytes on the line (8 request, 8 + 60 reply)\n",
                kBytesPerExchange);
    std::printf("%.1f s per run, simulator %s\n", seconds, qPrintable(simPath));
    std::printf("wire trace: %s\n\n",
                traced ? "on (every frame formatted into a line, then discarded)" : "off");
    const auto measure = [&](const char* label, bool tcp, int baud) {
        if (QString::fromLatin1(label).contains(only)) {
            Print(label, Run(simPath, tcp, baud, seconds, trace), baud > 0 ? kLineLimit : 0.0);
        }
    };
    measure("instant sim, TCP loopback", true, 0);
    measure("instant sim, pty", false, 0);
    std::printf("\nline limit at %d baud (8N1): %.1f exchanges/s\n", kPacedBaud, kLineLimit);
    measure("sim paced 115200, TCP", true, kPacedBaud);
    measure("sim paced 115200, pty", false, kPacedBaud);
    if (traced) {
        const double perLine = discard.lines > 0 ? discard.seconds * 1e6 / discard.lines : 0.0;
        std::printf("\ntrace lines formatted: %zu (%zu characters), %.3f us per line\n",
                    discard.lines, discard.characters, perLine);
    }
    return 0;
}

#else

#include <cstdio>

// Built without the Qt platform layer (the core-only sanitizer tree): nothing to measure.
int main() {
    std::puts("link_bench needs the Qt transports; configure with KORVO_WITH_QT=ON");
    return 0;
}

#endif
