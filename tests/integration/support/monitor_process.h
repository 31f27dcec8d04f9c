#pragma once
// korvo-ctl monitor as a running child of a test: its JSON lines and journal lines as they
// arrive, and the signals a service manager sends.
#include "support/mosquitto_broker.h"

#include <QProcess>
#include <QRegularExpression>
#include <csignal>

namespace korvo::testing {

class MonitorProcess {
  public:
    ~MonitorProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // For the next Start: the environment the child sees instead of the test's.
    void SetEnvironment(const QProcessEnvironment& environment) {
        process_.setProcessEnvironment(environment);
    }
    bool Start(const QStringList& args) {
        process_.start(KORVO_CTL_PATH, args);
        return process_.waitForStarted();
    }
    QStringList OutLines() { return lines_.OutLines(); }
    QString Err() { return QString::fromUtf8(lines_.Err()); }

    bool WaitForOutLines(int count, int timeoutMs = 20000) {
        return WaitUntil([&] { return OutLines().size() >= count || Ended(); }, timeoutMs) &&
               OutLines().size() >= count;
    }
    bool WaitForErr(const QString& text, int timeoutMs = 20000) {
        return WaitUntil([&] { return Err().contains(text) || Ended(); }, timeoutMs) &&
               Err().contains(text);
    }
    void Signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }
    void Kill() {
        process_.kill();
        process_.waitForFinished();
    }
    // The exit code after a normal end within the timeout; -1 otherwise.
    int Finish(int timeoutMs = 20000) {
        if (!WaitUntil([&] { return Ended(); }, timeoutMs)) {
            return -1;
        }
        lines_.Out();
        lines_.Err();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    // A figure of the "name=N" form from the journal lines, -1 when missing.
    long long Figure(const QString& name) {
        const auto match = QRegularExpression("\\b" + name + "=(\\d+)").match(Err());
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

  private:
    bool Ended() { return process_.state() == QProcess::NotRunning; }

    QProcess process_;
    ChildLines lines_{process_};
};

} // namespace korvo::testing
