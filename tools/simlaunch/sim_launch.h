#pragma once
// Starting korvo-sim from a test, a benchmark or the soak, and ending it: one rule for how long
// its start may take, how its ready line reads and how it is stopped. The caller keeps its own
// QProcess, so it still chooses the channels and watches the process's end as it needs.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvo::launch {

// Where a started simulator listens, from its ready line "TCP HOST:PORT" or "PTY PATH".
struct SimAddress {
    QString hostPort; // "127.0.0.1:40123"; empty on a pseudo-terminal
    int port = 0;
    QString ptyPath; // "/dev/pts/7", or the link path it was given; empty on TCP
};

inline constexpr int kSimReadyWaitMs = 10000;
inline constexpr int kSimStopWaitMs = 5000;

// Starts `process` as `program` with `args` and waits for the ready line. What it printed on
// stdout meanwhile is appended to `output` when given. Empty when it did not start, ended, or
// said nothing in time.
std::optional<SimAddress> StartSim(QProcess& process, const QString& program,
                                   const QStringList& args, QByteArray* output = nullptr,
                                   int waitMs = kSimReadyWaitMs);

// Asks it to end (SIGTERM: it writes its dumps and counts on the way out) and kills it when it
// has not ended after `waitMs`.
void StopSim(QProcess& process, int waitMs = kSimStopWaitMs);

} // namespace korvo::launch
