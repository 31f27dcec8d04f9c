// korvo-ctl monitor's cost on a line paced like 115200 baud: measurements per second and CPU
// seconds per 1000 paced measurements, without publishing, publishing at QoS 0 and at QoS 1 to
// a local Mosquitto, serving Modbus TCP idle and to clients that read as fast as they are
// answered (the reads per second served), beside korvo-ctl measure on the same simulator.
// Prints figures; never fails on one.
#include "bench_support.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using korvo::bench::Sim;

double ChildrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Cost {
    double wallSeconds = -1.0;
    double cpuSeconds = -1.0;
};

// One korvo-ctl run to its end; wall time and the CPU time it used.
Cost RunCtl(const QStringList& args) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const double cpuBefore = ChildrenCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    process.start(KORVO_CTL_PATH, args);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        return {};
    }
    return Cost{wall.nsecsElapsed() / 1e9, ChildrenCpuSeconds() - cpuBefore};
}

// Start-up and the device check cost the same in a run of one measurement; taking that run
// off leaves the measuring.
void Report(const char* label, const QStringList& base, const QString& countOption, long count) {
    const Cost one = RunCtl(base + QStringList{countOption, "1"});
    const Cost all = RunCtl(base + QStringList{countOption, QString::number(count)});
    if (one.wallSeconds < 0.0 || all.wallSeconds <= one.wallSeconds) {
        std::printf("%-46s no figure (a run failed)\n", label);
        return;
    }
    const double measuring = all.wallSeconds - one.wallSeconds;
    const double cpu = std::max(0.0, all.cpuSeconds - one.cpuSeconds);
    std::printf("%-46s %8.1f measurements/s  %6.3f CPU-s per 1000  (%ld in %.2f s)\n", label,
                (count - 1) / measuring, cpu / (count - 1) * 1000.0, count, all.wallSeconds);
}

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A Modbus client that reads the head of the map again as soon as it has the answer, until
// told to stop; it connects again while the monitor is not serving yet.
void ReadHeadUntilStopped(quint16 port, const std::atomic<bool>& stop, std::atomic<long>& served) {
    static constexpr unsigned char kRead[] = {0, 1, 0, 0, 0, 6, 1, 4, 0, 0, 0, 10};
    constexpr std::size_t kReplySize = 9 + 2 * 10;
    while (!stop) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            QThread::msleep(5);
            continue;
        }
        timeval timeout{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        unsigned char reply[kReplySize];
        while (!stop && ::send(fd, kRead, sizeof kRead, MSG_NOSIGNAL) == sizeof kRead) {
            std::size_t got = 0;
            while (got < kReplySize && !stop) {
                const ssize_t n = ::recv(fd, reply + got, kReplySize - got, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                    break;
                }
                got += n > 0 ? static_cast<std::size_t>(n) : 0;
            }
            if (got != kReplySize) {
                break;
            }
            ++served;
        }
        ::close(fd);
    }
}

// The monitor serving Modbus to `clients` readers for a whole run; the readers' own CPU time
// is the bench's, not the monitor's.
void ReportServing(const QStringList& monitor, long count, int clients) {
    const quint16 port = FreePort();
    const QStringList base = monitor + QStringList{"--modbus", QString::number(port)};
    const QByteArray label = "korvo-ctl monitor, stdout + Modbus, " + QByteArray::number(clients) +
                             (clients == 1 ? " reader" : " readers");
    std::atomic<bool> stop{false};
    std::atomic<long> served{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < clients; ++i) {
        readers.emplace_back(ReadHeadUntilStopped, port, std::cref(stop), std::ref(served));
    }
    QElapsedTimer wall;
    wall.start();
    Report(label.constData(), base, "--count", count);
    const double seconds = wall.nsecsElapsed() / 1e9;
    stop = true;
    for (std::thread& t : readers) {
        t.join();
    }
    std::printf("%-46s %8.0f reads/s served over both runs (%ld reads)\n", "", served / seconds,
                served.load());
}

class Broker {
  public:
    bool Start() {
        const QString program = QStandardPaths::findExecutable("mosquitto", {"/usr/sbin"});
        QTcpServer probe;
        if (program.isEmpty() || !dir_.isValid() || !probe.listen(QHostAddress::LocalHost, 0)) {
            return false;
        }
        port_ = probe.serverPort();
        probe.close();
        QFile config(dir_.filePath("mosquitto.conf"));
        if (!config.open(QIODevice::WriteOnly)) {
            return false;
        }
        config.write("listener " + QByteArray::number(port_) +
                     " 127.0.0.1\nallow_anonymous true\n");
        config.close();
        process_.start(program, {"-c", config.fileName()});
        process_.waitForStarted();
        QThread::msleep(300); // the listener opens right after the start
        return process_.state() == QProcess::Running;
    }
    ~Broker() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    QString where() const { return QString("127.0.0.1:%1").arg(port_); }

  private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf("--count");
    const long count = at > 0 && at + 1 < args.size() ? std::max(2L, args[at + 1].toLong()) : 1000;
    Sim sim;
    if (!sim.Start(KORVO_SIM_PATH, true, 115200)) {
        std::fprintf(stderr, "cannot start korvo-sim\n");
        return 1;
    }
    const QStringList link{"--tcp", "127.0.0.1:" + sim.where()};
    std::printf("korvo-sim paced at 115200 baud, %ld measurements per run\n", count);
    Report("korvo-ctl measure", link + QStringList{"measure"}, "--count", count);
    const QStringList monitor = link + QStringList{"monitor", "--interval", "0"};
    Report("korvo-ctl monitor, stdout", monitor, "--count", count);
    Report("korvo-ctl monitor, stdout + Modbus idle",
           monitor + QStringList{"--modbus", QString::number(FreePort())}, "--count", count);
    for (const int clients : {1, 8}) {
        ReportServing(monitor, count, clients);
    }
    Broker broker;
    if (!broker.Start()) {
        std::printf("no mosquitto: the publishing runs are left out\n");
        return 0;
    }
    for (const char* qos : {"0", "1"}) {
        const QStringList publishing =
            monitor + QStringList{"--mqtt", broker.where(), "--topic", "bench", "--qos", qos};
        const QByteArray label = QByteArray("korvo-ctl monitor, stdout + QoS ") + qos;
        Report(label.constData(), publishing, "--count", count);
    }
    return 0;
}
