#pragma once
// What the benchmarks need around the thing they measure: their own korvo-sim, the process's
// CPU time and the thread's wake-ups.
#include "simlaunch/sim_launch.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <sys/resource.h>

namespace korvo::bench {

// The process's resident memory in KiB, -1 where the system does not say.
inline long ResidentKiB() {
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

inline double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// How often the calling thread has gone to sleep and been woken again (voluntary context
// switches). At the line's pace that is the panel's cost that other load on the machine
// disturbs least, so runs are compared on it first.
inline long ThreadWakeUps() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// A korvo-sim on an ephemeral TCP port or a pty, paced at `baud` (0: instant), ended with the
// benchmark.
class Sim {
  public:
    // Waits for "TCP 127.0.0.1:PORT" or "PTY /dev/pts/N"; where() is then the port or path.
    bool Start(const QString& path, bool tcp, int baud) {
        QStringList args = tcp ? QStringList{"--tcp", "127.0.0.1:0"} : QStringList{"--pty"};
        if (baud > 0) {
            args << "--baud" << QString::number(baud);
        }
        const auto address = launch::StartSim(process_, path, args);
        if (!address) {
            return false;
        }
        where_ = tcp ? QString::number(address->port) : address->ptyPath;
        return true;
    }
    ~Sim() { launch::StopSim(process_); }
    const QString& where() const { return where_; }

  private:
    QProcess process_;
    QString where_;
};

} // namespace korvo::bench
