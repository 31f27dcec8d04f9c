// korvo-ctl monitor against a simulator that goes away and comes back: on the same TCP port,
// on a pseudo-terminal link that vanishes, and as another device that must not be fed on.
#include "support/fixed_place_sim.h"
#include "support/monitor_process.h"

#include <gtest/gtest.h>

namespace korvo::testing {
namespace {

constexpr char kOtherFirmware[] = "KORVO-DX-6-HUB7-3Q.V4 x 2014-10-17";

class MonitorReconnectTest : public FixedPlaceSimTest {};

// sim.reset() destroys the simulator, which drops the link under the still-running monitor;
// StartSim() below brings it back on the same link for this parameter.
TEST_P(MonitorReconnectTest, ResumesWithTheSameDeviceAfterItComesBack) {
    auto sim = StartSim();
    ASSERT_NE(sim, nullptr);
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(LinkArgs() + QStringList{"monitor", "--interval", "10"}));
    ASSERT_TRUE(ctl.WaitForOutLines(5)) << ctl.Err().toStdString();
    sim.reset();
    ASSERT_TRUE(ctl.WaitForErr("link lost")) << ctl.Err().toStdString();
    // Counts the stdout lines once the loss is reported, so the wait below asks for five lines
    // beyond this count and lines written before the loss cannot satisfy it.
    const int linesWhileAway = static_cast<int>(ctl.OutLines().size());
    sim = StartSim();
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(ctl.WaitForErr("reconnected to the same device")) << ctl.Err().toStdString();
    ASSERT_TRUE(ctl.WaitForOutLines(linesWhileAway + 5)) << ctl.Err().toStdString();
    ctl.Signal(SIGTERM);
    EXPECT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
    // One loss followed by one accepted reconnect must give exactly 1; the refused-device test
    // below expects 0.
    EXPECT_EQ(ctl.Figure("reconnects"), 1);
    EXPECT_TRUE(ctl.Err().contains("<3>korvo-ctl monitor: link lost: "));
    // The <3> and <6> prefixes are the syslog priority levels for error and informational
    // messages, and the first retry is expected after 250 ms.
    EXPECT_TRUE(ctl.Err().contains("<6>korvo-ctl monitor: reconnect attempt 1 in 250 ms"));
}

TEST_P(MonitorReconnectTest, AnotherFirmwareTextAfterTheReconnectEndsTheRun) {
    auto sim = StartSim();
    ASSERT_NE(sim, nullptr);
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(LinkArgs() + QStringList{"monitor", "--interval", "10"}));
    ASSERT_TRUE(ctl.WaitForOutLines(3)) << ctl.Err().toStdString();
    sim.reset();
    ASSERT_TRUE(ctl.WaitForErr("link lost"));
    // The restarted simulator answers with kOtherFirmware, so the monitor must end itself: no
    // signal is sent before Finish().
    sim = StartSim({"--firmware", kOtherFirmware});
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(ctl.Finish(), 1) << ctl.Err().toStdString();
    // The message quotes the firmware text first seen, after "was", which is the simulator's
    // default text and not kOtherFirmware.
    EXPECT_TRUE(ctl.Err().contains("another device answers after the reconnect (firmware text "
                                   "was \"KORVO-DX-8-HUB7-3Q"))
        << ctl.Err().toStdString();
    const QStringList errLines = ctl.Err().trimmed().split('\n');
    EXPECT_EQ(errLines.back(),
              "<3>korvo-ctl monitor: Another device after reconnect - monitor stopped!");
    // A device refused after the reconnect is not counted as a reconnect.
    EXPECT_EQ(ctl.Figure("reconnects"), 0);
}

TEST_P(MonitorReconnectTest, StopSignalsEndCleanlyEvenWhileWaitingToReconnect) {
    // Both stop signals go through the same two cases: a wait between measurements and a wait
    // between reconnect attempts.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        auto sim = StartSim();
        ASSERT_NE(sim, nullptr);
        MonitorProcess ctl;
        // The next measurement is a minute away: the signal must end the wait, not it.
        ASSERT_TRUE(ctl.Start(LinkArgs() + QStringList{"monitor", "--interval", "60000"}));
        ASSERT_TRUE(ctl.WaitForOutLines(1)) << ctl.Err().toStdString();
        ctl.Signal(signal);
        EXPECT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
        // With a 60000 interval only the first measurement happens before the signal, so the count
        // stays at 1.
        EXPECT_EQ(ctl.Figure("measurements"), 1);
        EXPECT_TRUE(ctl.Err().trimmed().endsWith("Monitor stopped."));

        // A second monitor on the same simulator; after sim.reset() it can only retry. Waiting for
        // attempt 3 makes sure the signal arrives during the reconnect back-off.
        MonitorProcess waiting;
        ASSERT_TRUE(waiting.Start(LinkArgs() + QStringList{"monitor", "--interval", "10"}));
        ASSERT_TRUE(waiting.WaitForOutLines(1));
        sim.reset();
        ASSERT_TRUE(waiting.WaitForErr("reconnect attempt 3"));
        waiting.Signal(signal);
        EXPECT_EQ(waiting.Finish(), 0) << waiting.Err().toStdString();
    }
}

// Each test runs once over TCP and once over a pseudo-terminal.
INSTANTIATE_TEST_SUITE_P(Links, MonitorReconnectTest,
                         ::testing::Values(LinkKind::Tcp, LinkKind::Pty));

} // namespace
} // namespace korvo::testing
