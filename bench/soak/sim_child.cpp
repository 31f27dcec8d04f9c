/*
 * Runs korvo-sim through launch::StartSim on one QProcess reused for every start, appending the
 * transport and a fresh log file to the options. Each start adds a LogFile to logs_, and
 * TakeScheduledFaults reads every one from its saved offset, so faults and counts from earlier
 * starts are still collected after a restart. The finished handler counts every end not preceded
 * by Stop, and every crash or nonzero exit, as unexpected.
 */
#include "soak/sim_child.h"

#include "simlaunch/sim_launch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <utility>

namespace korvo::soak {

SimChild::SimChild(QString program, QString folder, QStringList args, bool tcp)
    : program_(std::move(program)), folder_(std::move(folder)), args_(std::move(args)), tcp_(tcp) {
    // Stopped, the simulator ends with status 0; anything else (a crash, a sanitizer's report)
    // is the soak's to count.
    QObject::connect(&process_, &QProcess::finished,
                     [this](int exitCode, QProcess::ExitStatus status) {
                         // A stop that ends with code 0 is expected; an exit before Stop, or a
                         // crash or nonzero code after it, is counted.
                         if (!stopping_ || status == QProcess::CrashExit || exitCode != 0) {
                             ++unexpectedEnds_;
                         }
                     });
}

SimChild::~SimChild() {
    // Stops a simulator still running before the QProcess member is destroyed.
    Stop();
}

QString SimChild::linkPath() const {
    return QDir(folder_).filePath(QStringLiteral("ttyKORVO"));
}

bool SimChild::Start() {
    ++starts_;
    // One log per start: sim-1.log, sim-2.log and so on, so a restart never reads or appends to an
    // older log.
    const QString log = QDir(folder_).filePath(QStringLiteral("sim-%1.log").arg(starts_));
    logs_.push_back({log, 0, {}});
    QStringList args = args_;
    if (tcp_) {
        // port_ is 0 on the first start and the port StartSim reported after that, which keeps
        // later starts on the same port.
        args << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:%1").arg(port_);
    } else {
        args << QStringLiteral("--pty-link") << linkPath();
    }
    args << QStringLiteral("--log") << log;
    // Cleared before each start, so an end of this run counts as unexpected until Stop is called.
    stopping_ = false;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Restarted here, so SecondsSinceStart follows the newest log's clock.
    sinceStart_.start();
    const auto address = launch::StartSim(process_, program_, args);
    if (address && tcp_) {
        port_ = address->port;
    }
    return address.has_value();
}

void SimChild::Stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    stopping_ = true;
    launch::StopSim(process_);
}

void SimChild::ReadLog(LogFile& log, std::vector<InjectedFault>& into) {
    QFile file(log.path);
    // A log not yet created is skipped and read on a later call from the same offset.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(log.offset)) {
        return;
    }
    QByteArray text = log.partial + file.readAll();
    log.offset = file.pos();
    // A line the simulator is still writing stays for the next look.
    const qsizetype end = text.lastIndexOf('\n') + 1;
    log.partial = text.mid(end);
    text.truncate(end);
    for (const QByteArray& line : text.split('\n')) {
        // Overlap and measurement-request counts grow with every log read, over all starts.
        if (line.contains("OVERLAP")) {
            ++overlaps_;
        } else if (line.contains(" REQ order=8 ")) {
            ++measurementRequests_;
        }
        if (const auto fault = ScheduledFaultInLogLine(line.toStdString())) {
            into.push_back(*fault);
        }
    }
}

std::vector<InjectedFault> SimChild::TakeScheduledFaults() {
    std::vector<InjectedFault> faults;
    for (LogFile& log : logs_) {
        ReadLog(log, faults);
    }
    return faults;
}

} // namespace korvo::soak
