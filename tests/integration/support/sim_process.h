#pragma once
// korvo-sim and korvo-ctl as child processes of a test. Every wait is bounded; the simulator
// is stopped when its holder goes, whatever the test's outcome.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

namespace korvo::testing {

enum class LinkKind { Tcp, Pty };

inline void PrintTo(LinkKind kind, std::ostream* os) {
    *os << (kind == LinkKind::Tcp ? "TCP" : "pty");
}

class SimProcess {
  public:
    // Starts the simulator on an ephemeral TCP port or a fresh pty with the extra options
    // (faults, identity, pacing) and waits for it to say where it listens. Empty on failure.
    static std::unique_ptr<SimProcess> Start(LinkKind kind, const QStringList& extra = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The link options of korvo-ctl that reach this simulator.
    QStringList CtlLinkArgs() const;
    LinkKind kind() const { return kind_; }

    // Ends the simulator (it writes its dumps and counts on the way out) and returns the
    // number of overlapping requests it saw, or -1 when it did not say.
    int Stop();

  private:
    SimProcess() = default;
    QProcess process_;
    LinkKind kind_ = LinkKind::Tcp;
    QString where_; // "127.0.0.1:PORT" or the pty's path
    QByteArray output_;
};

struct CtlRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool finished = false;

    // The last line on stderr, without its line end.
    QString LastErrLine() const;
    // The line `back` lines before the last one on stderr (0: the last).
    QString ErrLineFromEnd(int back) const;
};

CtlRun RunCtl(const QStringList& args, int timeoutMs = 60000);

// korvo-ctl left running while the test acts on the world around it; FinishCtl waits for it
// (bounded) and collects what it said.
void StartCtl(QProcess& ctl, const QStringList& args);
CtlRun FinishCtl(QProcess& ctl, int timeoutMs = 60000);

// korvo-ctl with writes past `maxFileBytes` failing in it, the way a full disk makes them
// fail (RLIMIT_FSIZE; SIGXFSZ ignored, so a write reports EFBIG instead).
CtlRun RunCtlWithFileSizeLimit(const QStringList& args, qint64 maxFileBytes);

} // namespace korvo::testing
