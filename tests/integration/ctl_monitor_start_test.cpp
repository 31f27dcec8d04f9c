// korvo-ctl monitor started before its sensor pair is there (a line PC that boots before its
// serial server), a pair the check refuses or that is not the one first seen, and a reader of
// stdout that goes away.
#include "support/fixed_place_sim.h"
#include "support/monitor_process.h"

#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace korvo::testing {
namespace {

class MonitorStartTest : public FixedPlaceSimTest {
  protected:
    // What the first failed attempt must name: the server and why, or the missing device.
    QString ExpectedCause() const {
        return GetParam() == LinkKind::Tcp ? QString("127.0.0.1:%1: connection refused").arg(port_)
                                           : files_.Path("sensor") + " does not exist";
    }
};

TEST_P(MonitorStartTest, WaitsForAPairThatIsNotThereYet) {
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(LinkArgs() + QStringList{"monitor", "--interval", "10ms"}));
    ASSERT_TRUE(ctl.WaitForErr("trying again")) << ctl.Err().toStdString();
    // Attempts after 0.25, 0.5 and 1 s: the cause stays the same, so it is said once.
    WaitUntil([] { return false; }, 2000);
    EXPECT_EQ(ctl.Err().count("the link cannot be opened"), 1) << ctl.Err().toStdString();
    EXPECT_TRUE(ctl.Err().contains("<3>korvo-ctl monitor: the link cannot be opened: "))
        << ctl.Err().toStdString();
    EXPECT_TRUE(ctl.Err().contains(ExpectedCause())) << ctl.Err().toStdString();

    auto sim = StartSim();
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(ctl.WaitForOutLines(3, 40000)) << ctl.Err().toStdString();
    EXPECT_TRUE(ctl.Err().contains("sensor pair reached after ")) << ctl.Err().toStdString();
    ctl.Signal(SIGTERM);
    EXPECT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
}

TEST_P(MonitorStartTest, GivesUpOnlyWhenTold) {
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(LinkArgs() + QStringList{"monitor", "--give-up-after", "1500ms"}));
    EXPECT_EQ(ctl.Finish(), 3) << ctl.Err().toStdString();
    EXPECT_TRUE(ctl.Err().contains("not reached within 1500 ms (--give-up-after)"))
        << ctl.Err().toStdString();
    EXPECT_EQ(ctl.Figure("measurements"), 0);
}

TEST_P(MonitorStartTest, StopsCleanlyWhileWaitingForThePair) {
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(LinkArgs() + QStringList{"monitor"}));
    ASSERT_TRUE(ctl.WaitForErr("trying again")) << ctl.Err().toStdString();
    ctl.Signal(SIGTERM);
    EXPECT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
    EXPECT_TRUE(ctl.Err().trimmed().endsWith("Monitor stopped."));
}

// What comes back after a loss differs from the pair first seen only where the shortened
// designation cannot show it, or the check refuses it: either ends the run with exit 1.
TEST_P(MonitorStartTest, APairThatIsNotTheSameOrIsRefusedAfterALossEndsTheRun) {
    const struct {
        QStringList simOptions;
        QString named;
    } cases[] = {
        {{"--firmware", "KORVO-DX-8-HUB7-3Q.V4.09 2014-10-17 MS"},
         "firmware text was \"KORVO-DX-8-HUB7-3Q.V4.05 2014-10-17 MS\", now "
         "\"KORVO-DX-8-HUB7-3Q.V4.09 2014-10-17 MS\""},
        {{"--fw-version", "409"}, "firmware version was 4.05, now 4.09"},
        {{"--pixels", "2048"}, "pixel count was 4096, now 2048"},
        {{"--fw-version", "300"}, "the device check refuses the device after the reconnect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        auto sim = StartSim();
        ASSERT_NE(sim, nullptr);
        MonitorProcess ctl;
        ASSERT_TRUE(ctl.Start(LinkArgs() + QStringList{"monitor", "--interval", "10"}));
        ASSERT_TRUE(ctl.WaitForOutLines(3)) << ctl.Err().toStdString();
        sim.reset();
        ASSERT_TRUE(ctl.WaitForErr("link lost")) << ctl.Err().toStdString();
        sim = StartSim(c.simOptions);
        ASSERT_NE(sim, nullptr);
        EXPECT_EQ(ctl.Finish(), 1) << ctl.Err().toStdString();
        EXPECT_TRUE(ctl.Err().contains(c.named)) << ctl.Err().toStdString();
        EXPECT_EQ(ctl.Figure("reconnects"), 0);
    }
}

TEST_P(MonitorStartTest, APairTheCheckRefusesAtTheStartEndsTheRun) {
    auto sim = StartSim({"--fw-version", "300"});
    ASSERT_NE(sim, nullptr);
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(LinkArgs() + QStringList{"monitor"}));
    EXPECT_EQ(ctl.Finish(), 1) << ctl.Err().toStdString();
    EXPECT_TRUE(ctl.Err().contains("<3>korvo-ctl monitor: device check failed: "))
        << ctl.Err().toStdString();
    EXPECT_FALSE(ctl.Err().contains("trying again")) << ctl.Err().toStdString();
}

TEST_P(MonitorStartTest, AReaderOfStdoutThatGoesAwayEndsTheRun) {
    auto sim = StartSim();
    ASSERT_NE(sim, nullptr);
    // A shell pipe into a reader that takes three lines and goes, as `| head -n 3` does.
    QProcess pipeline;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KORVO_ERR", files_.Path("err.txt"));
    pipeline.setProcessEnvironment(environment);
    pipeline.start("bash", QStringList{"-c",
                                       "\"$0\" \"$@\" 2>\"$KORVO_ERR\" | head -n 3 >/dev/null; "
                                       "exit \"${PIPESTATUS[0]}\"",
                                       KORVO_CTL_PATH} +
                               LinkArgs() + QStringList{"monitor", "--interval", "10"});
    ASSERT_TRUE(pipeline.waitForFinished(20000)) << "the monitor went on without a reader";
    EXPECT_EQ(pipeline.exitCode(), 4);
    QFile errFile(files_.Path("err.txt"));
    ASSERT_TRUE(errFile.open(QIODevice::ReadOnly));
    const QString err = QString::fromUtf8(errFile.readAll());
    EXPECT_TRUE(err.contains("<3>korvo-ctl monitor: stdout cannot be written"))
        << err.toStdString();
    EXPECT_TRUE(err.trimmed().endsWith("Monitor stopped.")) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Links, MonitorStartTest, ::testing::Values(LinkKind::Tcp, LinkKind::Pty));

} // namespace
} // namespace korvo::testing
