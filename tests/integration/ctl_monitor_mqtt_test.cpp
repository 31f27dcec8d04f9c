// korvo-ctl monitor publishing to a real Mosquitto broker that the test starts: what arrives
// under which topic, the retained status and last will, a broker that goes away and comes
// back, and the bound of the QoS 1 queue.
#include "support/ctl_sim_fixture.h"
#include "support/monitor_process.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace korvo::testing {
namespace {

// Every test gets a simulator from the fixture and a fresh Mosquitto broker that keeps its files
// in the fixture's files_. SetUp skips the suite when mosquitto is not installed.
class MonitorMqttTest : public CtlSimFixture {
  protected:
    void SetUp() override {
        if (MosquittoProgram().isEmpty()) {
            GTEST_SKIP() << "mosquitto is not installed";
        }
        StartSim();
        broker_ = std::make_unique<MosquittoBroker>(files_);
        ASSERT_TRUE(broker_->Start());
    }
    // Every run points the monitor at the test broker under the prefix plant/line7. The tests then
    // subscribe to the prefix plus /measurement, /status or /event.
    QStringList MonitorArgs(const QStringList& extra) {
        return sim_->CtlLinkArgs() +
               QStringList{"monitor", "--mqtt", QString("127.0.0.1:%1").arg(broker_->port()),
                           "--topic", "plant/line7"} +
               extra;
    }
    // Text that is not a JSON object yields an empty object, so key lookups give empty values and
    // the expectations fail.
    static QJsonObject Json(const QString& text) {
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

    std::unique_ptr<MosquittoBroker> broker_;
};

// The subscriber starts before the monitor so that nothing is missed. "--count 5" ends the run by
// itself after five measurements.
TEST_F(MonitorMqttTest, MeasurementsStatusAndCountersArriveUnderThePrefix) {
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker_->port(), "plant/line7/#"));
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(MonitorArgs({"--qos", "1", "--interval", "20", "--count", "5"})));
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();

    const QStringList stdoutLines = ctl.OutLines();
    ASSERT_EQ(stdoutLines.size(), 5);
    // Two status messages are expected: online at the start and offline at the end.
    ASSERT_TRUE(WaitUntil([&] { return sub.Payloads("plant/line7/status").size() >= 2; }));
    // Each stdout line is published unchanged as one measurement payload, in the same order.
    EXPECT_EQ(sub.Payloads("plant/line7/measurement"), stdoutLines);
    const QJsonObject first = Json(stdoutLines.front());
    for (const char* key : {"time", "value_mm", "tolerance", "master_mm", "slave_mm", "master_pos",
                            "slave_pos", "combined_pos", "master_state", "slave_state"}) {
        EXPECT_TRUE(first.contains(key)) << key;
    }
    EXPECT_TRUE(first["time"].toString().endsWith('Z'));

    const QStringList status = sub.Payloads("plant/line7/status");
    const QJsonObject online = Json(status.front());
    EXPECT_EQ(online["status"].toString(), "online");
    EXPECT_TRUE(online["firmware"].toString().startsWith("KORVO-DX-8-HUB7-3Q"));
    EXPECT_EQ(online["family"].toInt(), 402058);
    EXPECT_EQ(Json(status.back())["status"].toString(), "offline");
    EXPECT_TRUE(sub.Payloads("plant/line7/event").isEmpty());

    // With QoS 1 and the broker up, all five offered messages are published, and none are dropped
    // or left queued.
    EXPECT_EQ(ctl.Figure("published"), 5);
    EXPECT_EQ(ctl.Figure("dropped"), 0);
    EXPECT_EQ(ctl.Figure("queued"), 0);
    EXPECT_EQ(ctl.Figure("offered"), 5);
}

// Kill ends the monitor without a clean disconnect, so the offline status can only come from the
// broker's last will.
TEST_F(MonitorMqttTest, HardKillLeavesTheRetainedLastWill) {
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker_->port(), "plant/line7/status"));
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(MonitorArgs({"--interval", "20", "--no-stdout"})));
    ASSERT_TRUE(WaitUntil([&] { return !sub.Payloads("plant/line7/status").isEmpty(); }))
        << ctl.Err().toStdString();
    EXPECT_EQ(Json(sub.Payloads("plant/line7/status").front())["status"].toString(), "online");
    ctl.Kill();
    ASSERT_TRUE(WaitUntil([&] { return sub.Payloads("plant/line7/status").size() >= 2; }));
    EXPECT_EQ(Json(sub.Payloads("plant/line7/status").back())["status"].toString(), "offline");

    // A dashboard that starts later still learns it from the retained message.
    Subscriber late;
    ASSERT_TRUE(late.Start(broker_->port(), "plant/line7/status"));
    ASSERT_TRUE(WaitUntil([&] { return !late.Payloads("plant/line7/status").isEmpty(); }));
    EXPECT_EQ(Json(late.Payloads("plant/line7/status").front())["status"].toString(), "offline");
}

// Runs once for each QoS level. The broker is restarted on its old port each time so that
// MonitorArgs still points at it.
TEST_F(MonitorMqttTest, BrokerStoppedAndRestartedDoesNotStopTheMeasuring) {
    for (const QString qos : {"0", "1"}) {
        SCOPED_TRACE(qos.toStdString());
        broker_->Stop();
        ASSERT_TRUE(broker_->Start(broker_->port()));
        MonitorProcess ctl;
        ASSERT_TRUE(ctl.Start(MonitorArgs({"--qos", qos, "--interval", "10"})));
        ASSERT_TRUE(ctl.WaitForOutLines(10)) << ctl.Err().toStdString();
        broker_->Stop();
        const int linesAtStop = static_cast<int>(ctl.OutLines().size());
        // Thirty more records while the broker is down show that measuring does not wait for
        // publishing.
        ASSERT_TRUE(ctl.WaitForOutLines(linesAtStop + 30)) << ctl.Err().toStdString();
        ASSERT_TRUE(broker_->Start(broker_->port()));
        Subscriber sub;
        // Five measurements reaching a new subscriber show that the monitor reconnected to the
        // restarted broker.
        ASSERT_TRUE(sub.Start(broker_->port(), "plant/line7/measurement"));
        ASSERT_TRUE(WaitUntil([&] { return sub.Messages().size() >= 5; }))
            << ctl.Err().toStdString();
        ctl.Signal(SIGTERM);
        ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();

        const long long measured = ctl.OutLines().size();
        EXPECT_EQ(ctl.Figure("measurements"), measured);
        EXPECT_EQ(ctl.Figure("offered"), measured);
        // Every measurement ends up in exactly one of published, dropped or queued.
        EXPECT_EQ(ctl.Figure("published") + ctl.Figure("dropped") + ctl.Figure("queued"), measured);
        EXPECT_GT(ctl.Figure("published"), 0);
        if (qos == "0") {
            EXPECT_GT(ctl.Figure("dropped"), 0); // nothing waits for a broker at QoS 0
        }
    }
}

TEST_F(MonitorMqttTest, LinkLossAndReconnectArePublishedAsEvents) {
    // The simulator again on the same port, so the monitor finds it after the loss.
    const QString where = sim_->CtlLinkArgs().at(1);
    const QStringList samePlace{"--still", "--tcp", where};
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker_->port(), "plant/line7/event"));
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(MonitorArgs({"--qos", "1", "--interval", "10"})));
    ASSERT_TRUE(ctl.WaitForOutLines(3)) << ctl.Err().toStdString();
    sim_.reset();
    ASSERT_TRUE(ctl.WaitForErr("link lost"));
    sim_ = SimProcess::Start(LinkKind::Tcp, samePlace);
    ASSERT_NE(sim_, nullptr);
    // Two events are expected: link-lost when the simulator goes away and reconnected when it is
    // back.
    ASSERT_TRUE(WaitUntil([&] { return sub.Payloads("plant/line7/event").size() >= 2; }))
        << ctl.Err().toStdString();
    ctl.Signal(SIGTERM);
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
    const QStringList events = sub.Payloads("plant/line7/event");
    EXPECT_EQ(Json(events[0])["event"].toString(), "link-lost");
    EXPECT_TRUE(Json(events[0])["message"].toString().startsWith("link lost: "));
    EXPECT_EQ(Json(events[1])["event"].toString(), "reconnected");
    // Measurements and both events, all through the same counters.
    EXPECT_EQ(ctl.Figure("offered"), ctl.OutLines().size() + 2);
}

// The broker is stopped before either run, so nothing can be published. With 30 measurements and a
// queue bound of 5, QoS 1 keeps 5 queued and drops 25. QoS 0 queues nothing and drops all 30.
TEST_F(MonitorMqttTest, QosOneQueueKeepsItsBoundWhileTheBrokerIsAway) {
    broker_->Stop();
    struct Case {
        const char* qos;
        long long dropped;
        long long queued;
    };
    for (const Case& c : {Case{"1", 25, 5}, Case{"0", 30, 0}}) {
        SCOPED_TRACE(c.qos);
        MonitorProcess ctl;
        ASSERT_TRUE(ctl.Start(
            MonitorArgs({"--qos", c.qos, "--queue", "5", "--interval", "0", "--count", "30"})));
        ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
        EXPECT_EQ(ctl.OutLines().size(), 30);
        EXPECT_EQ(ctl.Figure("offered"), 30);
        EXPECT_EQ(ctl.Figure("published"), 0);
        EXPECT_EQ(ctl.Figure("dropped"), c.dropped);
        EXPECT_EQ(ctl.Figure("queued"), c.queued);
    }
}

TEST_F(MonitorMqttTest, PasswordNeverAppearsAndAnUnreadableFileIsRefused) {
    // The secret is written to a file, and the checks below require that no part of it appears on
    // stderr or stdout.
    ASSERT_TRUE(files_.Write("password", "s3cret-word\n"));
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(MonitorArgs({"--count", "2", "--interval", "0", "--user", "line7",
                                       "--password-file", files_.Path("password")})));
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
    EXPECT_FALSE(ctl.Err().contains("s3cret"));
    EXPECT_FALSE(ctl.OutLines().join('\n').contains("s3cret"));

    // An unreadable password file ends the run with code 1 before any measurement is printed.
    MonitorProcess missing;
    ASSERT_TRUE(missing.Start(MonitorArgs(
        {"--count", "2", "--user", "line7", "--password-file", files_.Path("no-such-file")})));
    EXPECT_EQ(missing.Finish(), 1);
    EXPECT_TRUE(missing.Err().contains("the password file cannot be read"));
    EXPECT_TRUE(missing.OutLines().isEmpty());

    // There is no option that takes the password itself.
    const CtlRun onCommandLine = Ctl(MonitorArgs({"--password", "s3cret"}).mid(2));
    // Exit code 2 is given for an option the monitor does not know, unlike the 1 given for an
    // unreadable file.
    EXPECT_EQ(onCommandLine.exitCode, 2);
}

} // namespace
} // namespace korvo::testing
