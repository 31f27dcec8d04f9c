// korvo-ctl on a serial device that hangs up while the reply is awaited: the run ends at once
// with the reason as its last status line, without burning the wait away on a spinning poll.
#include "support/cpu_time.h"
#include "support/pty_pair.h"
#include "support/sim_process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using korvo::testing::ChildrenCpuSeconds;
using korvo::testing::CtlRun;
using korvo::testing::PtyPair;

TEST(CtlHangUp, AHangUpDuringTheWaitEndsTheRunAtOnceWithTheReason) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const double childCpuBefore = ChildrenCpuSeconds();
    QProcess ctl;
    ctl.start(KORVO_CTL_PATH,
              {"--trace", "--device", QString::fromStdString(pty.SlaveName()), "echo"});
    ASSERT_TRUE(ctl.waitForStarted());
    // Once the request is on the line, korvo-ctl waits for the reply.
    ASSERT_EQ(pty.ReadFromPort(8, 10000).size(), 8u);
    QElapsedTimer sinceClose;
    sinceClose.start();
    pty.CloseMaster();
    ASSERT_TRUE(ctl.waitForFinished(10000));
    const qint64 afterClose = sinceClose.elapsed();
    const double childCpu = ChildrenCpuSeconds() - childCpuBefore;

    CtlRun run;
    run.exitCode = ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1;
    run.err = ctl.readAllStandardError();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.LastErrLine(), "SERIAL DEVICE HAS GONE!") << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(" RX header order=5 param=0 INCOMPLETE 0 of 8 bytes"))
        << run.err.toStdString();
    // The serial header wait is 1.5 s; a spinning one would also cost about that in CPU.
    EXPECT_LT(afterClose, 1200) << "the wait ran on after the hang-up";
    EXPECT_LT(childCpu, 0.5) << "korvo-ctl spun";
}

} // namespace
