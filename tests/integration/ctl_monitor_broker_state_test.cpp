// korvo-ctl monitor and a broker that is not there yet, goes away, refuses the client or
// swallows connection attempts: the measuring goes on, the broker is found when it comes,
// each change of its state is said once with its journal priority, and a stop never waits
// behind it.
#include "support/black_hole.h"
#include "support/ctl_sim_fixture.h"
#include "support/monitor_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace korvo::testing {
namespace {

// Lets ms milliseconds pass by waiting on a condition that only elapsed time makes true. The extra
// second of timeout lets the condition, not the timeout, end the wait.
void Pass(int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    WaitUntil([&] { return elapsed.elapsed() >= ms; }, ms + 1000);
}

// Tests skip when no mosquitto program is installed. The simulator starts in SetUp, and a broker
// is started only where a test needs one.
class MonitorBrokerStateTest : public CtlSimFixture {
  protected:
    void SetUp() override {
        if (MosquittoProgram().isEmpty()) {
            GTEST_SKIP() << "mosquitto is not installed";
        }
        StartSim();
    }
    QStringList MonitorArgs(quint16 port, const QStringList& extra) {
        return sim_->CtlLinkArgs() +
               QStringList{"monitor", "--mqtt", QString("127.0.0.1:%1").arg(port), "--topic",
                           "plant/line7"} +
               extra;
    }
    // stderr lines that hold `text`.
    static QStringList ErrLines(MonitorProcess& ctl, const QString& text) {
        // Splits all stderr text into lines and keeps those containing text. The journal priority
        // prefixes stay part of each line.
        return ctl.Err().split('\n').filter(text);
    }
};

// The monitor starts before any broker listens and keeps measuring. It finds the broker when it
// starts, loses it when it stops, and finds it again, saying each change once.
TEST_F(MonitorBrokerStateTest, BrokerThatComesLateIsFoundAndEachChangeIsSaidOnce) {
    const quint16 port = FreeLocalPort();
    const QString address = QString("127.0.0.1:%1").arg(port);
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(MonitorArgs(port, {"--qos", "1", "--interval", "20"})));
    // Twenty measurement lines on stdout show that measuring runs while no broker is there.
    ASSERT_TRUE(ctl.WaitForOutLines(20)) << ctl.Err().toStdString();
    // Some attempts find nobody before the broker comes.
    Pass(3000);

    MosquittoBroker broker(files_);
    ASSERT_TRUE(broker.Start(port));
    Subscriber sub;
    ASSERT_TRUE(sub.Start(port, "plant/line7/#"));
    ASSERT_TRUE(WaitUntil([&] { return sub.Payloads("plant/line7/measurement").size() >= 5; }))
        << ctl.Err().toStdString();
    ASSERT_TRUE(ctl.WaitForErr("MQTT broker " + address + " back"));

    broker.Stop();
    ASSERT_TRUE(ctl.WaitForErr("MQTT broker " + address + " lost"));
    // Three seconds without the broker, then a restart on the same port.
    Pass(3000);
    ASSERT_TRUE(broker.Start(port));
    // Two "back" lines are needed: one for the first connect and one for the reconnect.
    ASSERT_TRUE(WaitUntil([&] { return ErrLines(ctl, " back: ").size() >= 2; }))
        << ctl.Err().toStdString();
    ctl.Signal(SIGTERM);
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();

    struct Said {
        const char* text;
        const char* priority;
        int times;
    };
    // "Connection refused" from before the broker existed appears once and "lost" once, both as
    // warning <4>. "back" appears twice as info <6>, using the journal's syslog-style priority
    // prefixes.
    for (const Said& said : {Said{" not reached: Connection refused", "<4>", 1},
                             Said{" lost: ", "<4>", 1}, Said{" back: ", "<6>", 2}}) {
        const QStringList lines = ErrLines(ctl, said.text);
        ASSERT_EQ(lines.size(), said.times) << said.text << "\n" << ctl.Err().toStdString();
        for (const QString& line : lines) {
            EXPECT_TRUE(line.startsWith(QString(said.priority) + "korvo-ctl monitor: MQTT broker " +
                                        address))
                << line.toStdString();
        }
    }
    // What the time without the broker cost, beside the counters at the end.
    EXPECT_TRUE(QRegularExpression(" back: \\d+ dropped while away, \\d+ queued$")
                    .match(ErrLines(ctl, " back: ").front())
                    .hasMatch())
        << ctl.Err().toStdString();
    // The published counter must be above zero: messages reached the broker.
    EXPECT_GT(ctl.Figure("published"), 0);
}

// A broker that demands a user refuses the client, once for missing credentials and once for TLS
// against a plain listener. Each reason is said once, as error <3>, even though attempts go on.
TEST_F(MonitorBrokerStateTest, BrokerThatRefusesTheClientIsSaidOnceWithItsReason) {
    struct Case {
        const char* name;
        QStringList options;
        const char* reason;
    };
    const Case cases[] = {
        {"no user", {}, "refuses this client: Connection Refused: not authorised;"},
        {"TLS against a plain listener",
         {"--cafile", QString(KORVO_SOURCE_DIR) + "/tests/integration/data/test-ca.pem"},
         "refuses this client: TLS failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MosquittoBroker broker(files_);
        // The broker configuration forbids anonymous clients. Its port is read back through
        // broker.port().
        ASSERT_TRUE(broker.Start(0, "allow_anonymous false\n"));
        MonitorProcess ctl;
        ASSERT_TRUE(
            ctl.Start(MonitorArgs(broker.port(), QStringList{"--interval", "20"} + c.options)));
        ASSERT_TRUE(ctl.WaitForErr(c.reason)) << ctl.Err().toStdString();
        // Tried again meanwhile, and not said again.
        Pass(3500);
        ctl.Signal(SIGTERM);
        ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
        const QStringList lines = ErrLines(ctl, c.reason);
        ASSERT_EQ(lines.size(), 1) << ctl.Err().toStdString();
        EXPECT_TRUE(lines.front().startsWith("<3>korvo-ctl monitor: MQTT broker "))
            << lines.front().toStdString();
        // Measurements above zero show the refusal never stopped the measuring.
        EXPECT_GT(ctl.Figure("measurements"), 0);
    }
}

// The password comes from a credentials folder or from KORVO_MQTT_PASSWORD. With --user all ten
// messages are published. Without a user a warning <4> is given and publishing fails.
TEST_F(MonitorBrokerStateTest, PasswordFromTheServiceCredentialAndAWarningWithoutUser) {
    const QString passwords = files_.Path("broker-passwords");
    // mosquitto_passwd -b takes the password on the command line and -c creates the file, here for
    // user line7.
    ASSERT_EQ(QProcess::execute(QStandardPaths::findExecutable("mosquitto_passwd"),
                                {"-b", "-c", passwords, "line7", "s3cret-word"}),
              0);
    // Mosquitto started as root reads the file as its own user, after dropping root.
    QFile::setPermissions(files_.Path(""), QFile::permissions(files_.Path("")) | QFile::ExeOther);
    QFile::setPermissions(passwords, QFile::permissions(passwords) | QFile::ReadOther);
    MosquittoBroker broker(files_);
    ASSERT_TRUE(
        broker.Start(0, "allow_anonymous false\npassword_file " + passwords.toUtf8() + "\n"));
    // CREDENTIALS_DIRECTORY points at this folder. Its korvo-mqtt-password file ends with a
    // newline, and the credential case must still authenticate.
    QDir(files_.Path("")).mkdir("credentials");
    ASSERT_TRUE(files_.Write("credentials/korvo-mqtt-password", "s3cret-word\n"));

    struct Case {
        const char* name;
        QStringList options;
        const char* variable; // set to the credentials folder or to the password
        QString value;
        bool published;
        bool warned;
    };
    const Case cases[] = {
        {"credential",
         {"--user", "line7"},
         "CREDENTIALS_DIRECTORY",
         files_.Path("credentials"),
         true,
         false},
        {"environment", {"--user", "line7"}, "KORVO_MQTT_PASSWORD", "s3cret-word", true, false},
        {"credential without user",
         {},
         "CREDENTIALS_DIRECTORY",
         files_.Path("credentials"),
         false,
         true},
        {"environment without user", {}, "KORVO_MQTT_PASSWORD", "s3cret-word", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables are cleared from the inherited environment, and only the case's own is
        // set, so no other source supplies a password.
        environment.remove("CREDENTIALS_DIRECTORY");
        environment.remove("KORVO_MQTT_PASSWORD");
        environment.insert(c.variable, c.value);
        MonitorProcess ctl;
        ctl.SetEnvironment(environment);
        ASSERT_TRUE(ctl.Start(MonitorArgs(
            broker.port(),
            QStringList{"--qos", "1", "--interval", "20", "--count", "10"} + c.options)));
        // --count 10 ends the run by itself after ten measurements.
        ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
        // Exactly ten published holds only in the cases with a user.
        EXPECT_EQ(ctl.Figure("published") == 10, c.published) << ctl.Err().toStdString();
        EXPECT_EQ(ErrLines(ctl, "<4>korvo-ctl monitor: a password is given").size(),
                  c.warned ? 1 : 0)
            << ctl.Err().toStdString();
        // The password never appears in stderr, warnings included.
        EXPECT_FALSE(ctl.Err().contains("s3cret"));
    }
}

// An unresolvable broker host is warned about once, while all 100 measurements are still made and
// printed.
TEST_F(MonitorBrokerStateTest, BrokerNameThatDoesNotResolveNeverStopsTheMeasuring) {
    MonitorProcess ctl;
    // .invalid never resolves (RFC 2606).
    ASSERT_TRUE(ctl.Start(sim_->CtlLinkArgs() +
                          QStringList{"monitor", "--mqtt", "no-such-broker.invalid:1883", "--topic",
                                      "plant/line7", "--interval", "20", "--count", "100"}));
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();
    EXPECT_EQ(ctl.OutLines().size(), 100);
    EXPECT_EQ(ctl.Figure("measurements"), 100);
    const QStringList said = ErrLines(ctl, "not reached: name not resolved");
    ASSERT_EQ(said.size(), 1) << ctl.Err().toStdString();
    EXPECT_TRUE(
        said.front().startsWith("<4>korvo-ctl monitor: MQTT broker no-such-broker.invalid:1883"));
}

// Connection attempts to BlackHole's port get no answer. A SIGTERM during such an attempt must
// still end the monitor with code 0 within 8 s.
TEST_F(MonitorBrokerStateTest, StopIsQuickBehindAnAddressThatSwallowsConnections) {
    BlackHole hole;
    ASSERT_NE(hole.port(), 0);
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(MonitorArgs(hole.port(), {"--qos", "1", "--interval", "20"})));
    ASSERT_TRUE(ctl.WaitForOutLines(10)) << ctl.Err().toStdString();
    // Past the first attempt's give-up, so the next attempt is under way at the stop.
    ASSERT_TRUE(ctl.WaitForErr(" not reached: ", 30000)) << ctl.Err().toStdString();
    Pass(1500);
    ctl.Signal(SIGTERM);
    // The queue has had its short wait; nothing else holds the end.
    EXPECT_EQ(ctl.Finish(8000), 0) << ctl.Err().toStdString();
    // Queued above zero shows messages were waiting for the broker when the monitor stopped.
    EXPECT_GT(ctl.Figure("queued"), 0);
}

// Each bad --mqtt or --topic value ends with exit code 2 and a message naming the option, with
// nothing on stdout.
TEST_F(MonitorBrokerStateTest, BrokerAndTopicFaultsAreUsageErrorsBeforeTheSensorIsAsked) {
    struct Case {
        QString broker;
        QString topic;
        const char* says;
    };
    const Case cases[] = {
        {"127.0.0.1:18831:5", "plant/line7", "--mqtt: the host holds a colon"},
        {" 127.0.0.1:1883", "plant/line7", "--mqtt: the host holds a character"},
        {"bro\x1bker:1883", "plant/line7", "--mqtt: the host holds a character"},
        {"127.0.0.1:1883", "plant/\x01line7", "--topic: the topic prefix holds a control"},
        {"127.0.0.1:1883", "$SYS/korvo", "--topic: the topic prefix begins with $"},
        {"127.0.0.1:1883", " plant/line7", "--topic: the topic prefix begins or ends with a blank"},
        {"127.0.0.1:1883", QString(65530, 'a'), "--topic: the topic prefix is too long"},
    };
    for (const Case& c : cases) {
        const std::string shown = c.says;
        const CtlRun run = Ctl({"monitor", "--mqtt", c.broker, "--topic", c.topic});
        EXPECT_EQ(run.exitCode, 2) << shown;
        EXPECT_TRUE(run.err.contains(c.says)) << shown << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << shown;
    }
    // No case sent any order to the simulator.
    EXPECT_TRUE(RequestedOrders().isEmpty());
}

// The status messages must read online with link measuring, lost and measuring again as the
// simulator goes and comes back, then offline after the stop.
TEST_F(MonitorBrokerStateTest, RetainedStatusTellsTheSensorLinkAndSince) {
    MosquittoBroker broker(files_);
    ASSERT_TRUE(broker.Start());
    // The second link argument is the simulator's address. The new simulator listens on the same
    // address so the monitor can find it again.
    const QString where = sim_->CtlLinkArgs().at(1);
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker.port(), "plant/line7/status"));
    MonitorProcess ctl;
    ASSERT_TRUE(ctl.Start(MonitorArgs(broker.port(), {"--interval", "10"})));
    ASSERT_TRUE(ctl.WaitForOutLines(3)) << ctl.Err().toStdString();
    // Destroying the simulator drops the monitor's link.
    sim_.reset();
    ASSERT_TRUE(ctl.WaitForErr("link lost"));
    ASSERT_TRUE(WaitUntil([&] { return sub.Payloads("plant/line7/status").size() >= 2; }))
        << ctl.Err().toStdString();
    sim_ = SimProcess::Start(LinkKind::Tcp, {"--still", "--tcp", where});
    ASSERT_NE(sim_, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return sub.Payloads("plant/line7/status").size() >= 3; }))
        << ctl.Err().toStdString();
    ctl.Signal(SIGTERM);
    ASSERT_EQ(ctl.Finish(), 0) << ctl.Err().toStdString();

    const QStringList status = sub.Payloads("plant/line7/status");
    // Four messages in all: three online and the offline one after SIGTERM.
    ASSERT_EQ(status.size(), 4) << status.join('\n').toStdString();
    const char* links[] = {"measuring", "lost", "measuring"};
    QString previousSince;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject online = QJsonDocument::fromJson(status[i].toUtf8()).object();
        EXPECT_EQ(online["status"].toString(), "online");
        EXPECT_EQ(online["family"].toInt(), 402058);
        EXPECT_EQ(online["link"].toString(), links[i]) << status[i].toStdString();
        const QString since = online["since"].toString();
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?Z$")
                        .match(since)
                        .hasMatch())
            << since.toStdString();
        // Stamps of the same ISO 8601 UTC form sort by time as strings, so each since must come
        // after the one before. The first is compared with an empty string.
        EXPECT_GT(since, previousSince);
        previousSince = since;
    }
    EXPECT_EQ(QJsonDocument::fromJson(status[3].toUtf8()).object()["status"].toString(), "offline");
}

} // namespace
} // namespace korvo::testing
