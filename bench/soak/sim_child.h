#pragma once
// A korvo-sim the soak can kill and bring back on the same TCP port or under the same
// pseudo-terminal path, and whose request logs it reads as they grow: the scheduled faults in
// the order they were injected, and any overlapping request.
#include "soak/soak_tally.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace korvo::soak {

class SimChild {
  public:
    // `args`: pacing and fault options; the transport and the log are added here.
    SimChild(QString program, QString folder, QStringList args, bool tcp);
    ~SimChild();

    // The first start takes a free port; later ones the same port or link path.
    bool Start();
    // Pacing and fault options for the next start.
    void SetArgs(QStringList args) { args_ = std::move(args); }
    // Ends the simulator (its pseudo-terminal and link path vanish with it).
    void Stop();
    bool Running() const { return process_.state() == QProcess::Running; }

    // "127.0.0.1" with port(), or the link path for a serial device.
    int port() const { return port_; }
    QString linkPath() const;

    // The scheduled faults logged since the last call, oldest first.
    std::vector<InjectedFault> TakeScheduledFaults();
    long overlaps() const { return overlaps_; }
    // Measurement requests logged so far, over every start: the cycles run against it.
    long measurementRequests() const { return measurementRequests_; }
    // Ends the soak did not cause: a crash, or an exit before it was stopped.
    long unexpectedEnds() const { return unexpectedEnds_; }
    int starts() const { return starts_; }
    // On the clock of the current start's request log (near enough to find a line in it).
    double SecondsSinceStart() const { return sinceStart_.elapsed() / 1000.0; }

  private:
    struct LogFile {
        QString path;
        qint64 offset = 0;
        QByteArray partial;
    };
    void ReadLog(LogFile& log, std::vector<InjectedFault>& into);

    QString program_;
    QString folder_;
    QStringList args_;
    bool tcp_;
    QProcess process_;
    QElapsedTimer sinceStart_;
    int port_ = 0;
    int starts_ = 0;
    bool stopping_ = false;
    long overlaps_ = 0;
    long measurementRequests_ = 0;
    long unexpectedEnds_ = 0;
    std::vector<LogFile> logs_;
};

} // namespace korvo::soak
