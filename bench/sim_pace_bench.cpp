// How closely korvo-sim's paced mode follows an 8N1 line, seen by a plain client on TCP and on
// the pty: the time from the start of the request's write to the last reply byte read, against
// the line's time for request and reply back to back, and the earliest any piece came against
// the moment its last byte could have been clocked out. Prints figures only.
//
//   sim_pace_bench [--sim PATH] [--exchanges N]
#if __has_include(<QCoreApplication>)

#include "bench_support.h"
#include "link/orders.h"
#include "measure/measurement_frame.h"
#include "measure/video_frame.h"
#include "sim/frame_codec.h"
#include "sim/reply_clocking.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace korvo;

constexpr double kReplyTimeoutSeconds = 5.0;

struct Summary {
    int exchanges = 0;
    int incomplete = 0;
    double lineSeconds = 0.0;
    std::vector<double> lateness;
    double earliestMargin = 1e9;
    std::size_t earlyPieces = 0;
    double meanPieces = 0.0;
};

void Add(Summary& s, const sim::ClockedExchange& exchange, double byteSeconds) {
    if (!exchange.Complete()) {
        ++s.incomplete;
        return;
    }
    const sim::PacingVerdict v = sim::JudgePacing(exchange, byteSeconds);
    ++s.exchanges;
    s.lineSeconds = v.lineSeconds;
    s.lateness.push_back(v.lateness);
    s.earliestMargin = std::min(s.earliestMargin, v.earliestMargin);
    s.earlyPieces += v.earlyPieces;
    s.meanPieces += static_cast<double>(exchange.pieces.size());
}

struct Case {
    bool tcp;
    int baud;
    std::uint8_t order;
    std::size_t replyBytes;
    int exchanges;
};

// The simulator's own CPU time, counted once it has ended and been waited for.
double ChildCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Empty when the simulator could not be reached; then `failure` says why.
std::optional<Summary> Measure(const QString& simPath, const Case& c, QString& failure) {
    bench::Sim sim;
    if (!sim.Start(simPath, c.tcp, c.baud)) {
        failure = "korvo-sim did not start";
        return std::nullopt;
    }
    const int fd = c.tcp ? sim::ConnectLoopback(sim.where().toInt())
                         : sim::OpenRawTerminal(sim.where().toStdString());
    if (fd < 0) {
        failure = "cannot open " + sim.where();
        return std::nullopt;
    }
    const std::vector<std::uint8_t> request = sim::EncodeFrame(c.order, 0);
    Summary s;
    for (int i = 0; i < c.exchanges; ++i) {
        Add(s, sim::ClockExchange(fd, request, c.replyBytes, kReplyTimeoutSeconds), 10.0 / c.baud);
    }
    close(fd);
    return s;
}

void Run(const QString& simPath, const Case& c) {
    const char* const kind = c.tcp ? "TCP" : "pty";
    QString failure = "no complete reply";
    const double cpuBefore = ChildCpuSeconds();
    std::optional<Summary> measured = Measure(simPath, c, failure);
    const double simCpu = ChildCpuSeconds() - cpuBefore;
    if (!measured || measured->exchanges == 0) {
        std::printf("%-4s %7d  (%s)\n", kind, c.baud, qPrintable(failure));
        return;
    }
    Summary& s = *measured;
    std::vector<double>& late = s.lateness;
    std::sort(late.begin(), late.end());
    const double mean = std::accumulate(late.begin(), late.end(), 0.0) / s.exchanges;
    std::printf("%-4s %7d %6zu %5d %8.3f %+7.2f %+7.2f %+8.2f %9.1f %5zu %6.1f %7.1f%s\n", kind,
                c.baud, c.replyBytes, s.exchanges, s.lineSeconds * 1e3, 100.0 * mean,
                100.0 * late[late.size() / 2], 100.0 * late.back(), s.earliestMargin * 1e6,
                s.earlyPieces, s.meanPieces / s.exchanges, simCpu * 1e6 / s.exchanges,
                s.incomplete > 0 ? qPrintable(QString(" (%1 incomplete)").arg(s.incomplete)) : "");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString simPath = QCoreApplication::applicationDirPath() + "/../tools/sim/korvo-sim";
    int exchanges = 0; // 0: about three seconds per case
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--sim" && i + 1 < args.size()) {
            simPath = args[++i];
        } else if (args[i] == "--exchanges" && i + 1 < args.size()) {
            exchanges = args[++i].toInt();
        }
    }
    const std::size_t measurement = 8 + measure::MeasurementFrame::kSize;
    const std::size_t video = 8 + measure::VideoFrame::kSize;
    const auto count = [&](int baud, std::size_t reply) {
        return exchanges > 0 ? exchanges
                             : std::max(10, static_cast<int>(3.0 * baud / 10.0 / (8 + reply)));
    };
    std::printf("korvo-sim paced like 8N1, seen by a plain client (simulator %s)\n",
                qPrintable(simPath));
    std::printf("late: (request write start -> last reply byte read) / line time - 1\n");
    std::printf("margin: earliest piece read minus the moment its last byte leaves the line "
                "(negative: early)\n\n");
    std::printf("sim CPU: the simulator's user and system time per exchange, its start and stop "
                "included\n\n");
    std::printf("                                  late %%, exchange            piece        "
                "sim CPU\n");
    std::printf("link    baud  reply  exch  line ms    mean  median    worst margin us early "
                "pieces  us/exch\n");
    for (const bool tcp : {true, false}) {
        for (const int baud : {9600, 115200}) {
            Run(simPath,
                {tcp, baud, link::kOrderMeasurement, measurement, count(baud, measurement)});
        }
        Run(simPath, {tcp, 115200, link::kOrderVideo, video, count(115200, video)});
    }
    return 0;
}

#else

#include <cstdio>

// Built without the Qt platform layer (the core-only sanitizer tree): no simulator to start.
int main() {
    std::puts("sim_pace_bench needs Qt to start korvo-sim; configure with KORVO_WITH_QT=ON");
    return 0;
}

#endif
