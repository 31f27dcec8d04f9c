/*
 * Starts the simulator and reads its stdout until a ready line appears, keeping everything read so
 * far so that a line split across two reads still matches. Stopping tries SIGTERM first and uses
 * kill only after the wait runs out.
 */
#include "simlaunch/sim_launch.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace korvo::launch {
namespace {

std::optional<SimAddress> ReadyAddress(const QByteArray& output) {
    // MultilineOption lets ^ and $ match at each line. A TCP line fills captures 1 and 2 and
    // leaves 3 empty. A PTY line fills only capture 3, so toInt on the empty capture 2 gives port
    // 0.
    static const QRegularExpression ready(QStringLiteral("^(?:TCP (\\S+:(\\d+))|PTY (\\S+))$"),
                                          QRegularExpression::MultilineOption);
    const auto match = ready.match(QString::fromUtf8(output));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return SimAddress{match.captured(1), match.captured(2).toInt(), match.captured(3)};
}

} // namespace

std::optional<SimAddress> StartSim(QProcess& process, const QString& program,
                                   const QStringList& args, QByteArray* output, int waitMs) {
    process.start(program, args);
    if (!process.waitForStarted(waitMs)) {
        return std::nullopt;
    }
    QByteArray seen;
    QElapsedTimer elapsed;
    elapsed.start();
    // The deadline counts from here, so the whole call can last up to twice waitMs, counting the
    // time allowed for waitForStarted.
    while (elapsed.elapsed() < waitMs) {
        const QByteArray more = process.readAllStandardOutput();
        seen += more;
        if (output != nullptr) {
            *output += more;
        }
        if (auto address = ReadyAddress(seen)) {
            return address;
        }
        // Output is read before this state check, so a ready line printed just before the process
        // exits is still seen.
        if (process.state() == QProcess::NotRunning) {
            break;
        }
        process.waitForReadyRead(100);
    }
    return std::nullopt;
}

void StopSim(QProcess& process, int waitMs) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        // A second wait after kill lets the process actually finish ending before this returns.
        process.waitForFinished(waitMs);
    }
}

} // namespace korvo::launch
