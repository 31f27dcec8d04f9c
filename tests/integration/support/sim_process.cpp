/*
 * Runs the simulator and the control tool as child processes of a test. Start builds the
 * simulator's link options from the link kind and passes them to the launch helper. It keeps the
 * address the simulator reports, so CtlLinkArgs can point the control tool at it. Stop ends the
 * simulator, collects its standard output and reads the overlap count from it, and the destructor
 * calls Stop. RunCtl, the StartCtl/FinishCtl pair and the size-limited run all end in one Finish
 * step, which bounds the wait, kills a tool that hangs, and collects the exit code and both output
 * streams.
 */
#include "support/sim_process.h"

#include "simlaunch/sim_launch.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <csignal>
#include <sys/resource.h>

namespace korvo::testing {

namespace {
// The bound handed to the launch helper's stop; Stop reads whatever output is left after it
// returns.
constexpr int kStopTimeoutMs = 10000;
} // namespace

std::unique_ptr<SimProcess> SimProcess::Start(LinkKind kind, const QStringList& extra) {
    std::unique_ptr<SimProcess> sim(new SimProcess);
    sim->kind_ = kind;
    // Port 0 asks for an ephemeral port; the real port comes back in the address the simulator
    // reports.
    QStringList args =
        kind == LinkKind::Tcp ? QStringList{"--tcp", "127.0.0.1:0"} : QStringList{"--pty"};
    args += extra;
    const auto address = launch::StartSim(sim->process_, KORVO_SIM_PATH, args, &sim->output_);
    // On failure `sim` is destroyed here, so its destructor still runs Stop on the process that
    // never reported an address.
    if (!address) {
        return nullptr;
    }
    sim->where_ = kind == LinkKind::Tcp ? address->hostPort : address->ptyPath;
    return sim;
}

SimProcess::~SimProcess() {
    Stop();
}

QStringList SimProcess::CtlLinkArgs() const {
    return kind_ == LinkKind::Tcp ? QStringList{"--tcp", where_} : QStringList{"--device", where_};
}

int SimProcess::Stop() {
    launch::StopSim(process_, kStopTimeoutMs);
    // Appends rather than replaces, so output the launch helper already stored in output_ is
    // searched too.
    output_ += process_.readAllStandardOutput();
    // MultilineOption makes ^ and $ match at each line, and the first matching line wins. For
    // example, output "ready\noverlaps: 3\n" gives 3, while output with no such line gives -1.
    const QRegularExpression overlaps("^overlaps: (\\d+)$", QRegularExpression::MultilineOption);
    const auto match = overlaps.match(QString::fromUtf8(output_));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString CtlRun::LastErrLine() const {
    return ErrLineFromEnd(0);
}

QString CtlRun::ErrLineFromEnd(int back) const {
    // One trailing newline is dropped so the last section is not empty. For example, "a\nb\n"
    // becomes "a\nb": back 0 takes section -1, giving "b", and back 1 takes section -2, giving
    // "a".
    QString text = QString::fromUtf8(err);
    if (text.endsWith('\n')) {
        text.chop(1);
    }
    return text.section('\n', -1 - back, -1 - back);
}

namespace {

CtlRun Finish(QProcess& ctl, int timeoutMs) {
    CtlRun run;
    // If the tool never started, the && skips waitForFinished, so the time-out is not waited out.
    run.finished = ctl.waitForStarted() && ctl.waitForFinished(timeoutMs);
    if (!run.finished) {
        // A run that is over time is killed and reaped, so the QProcess is not destroyed while its
        // child still runs.
        ctl.kill();
        ctl.waitForFinished();
    }
    // A crash or a kill gives -1, so a signal is never read as an exit code.
    run.exitCode = ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1;
    run.out = ctl.readAllStandardOutput();
    run.err = ctl.readAllStandardError();
    return run;
}

} // namespace

CtlRun RunCtl(const QStringList& args, int timeoutMs) {
    QProcess ctl;
    StartCtl(ctl, args);
    return Finish(ctl, timeoutMs);
}

void StartCtl(QProcess& ctl, const QStringList& args) {
    ctl.start(KORVO_CTL_PATH, args);
}

CtlRun FinishCtl(QProcess& ctl, int timeoutMs) {
    return Finish(ctl, timeoutMs);
}

CtlRun RunCtlWithFileSizeLimit(const QStringList& args, qint64 maxFileBytes) {
    QProcess ctl;
    // The modifier runs in the child between fork and exec, so the limits reach only the tool.
    // Ignoring SIGXFSZ turns an over-limit write into an error instead of a kill. Only the soft
    // limit is lowered; the hard limit read by getrlimit is kept.
    ctl.setChildProcessModifier([maxFileBytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(maxFileBytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ctl.start(KORVO_CTL_PATH, args);
    return Finish(ctl, 60000);
}

} // namespace korvo::testing
