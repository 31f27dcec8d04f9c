// Publishing from the panel to a real Mosquitto broker that the test starts, against korvo-sim:
// the Publish dialog and the settings file, measurements a subscriber receives, the retained
// status, the broker indicator with the broker up and after it is gone, and the link-lost
// event of every transfer loop that ends on a failed link.
#include "shell_fixture.h"
#include "support/black_hole.h"
#include "support/mosquitto_broker.h"
#include "ui/publish_dialog.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using korvo::testing::BlackHole;
using korvo::testing::MosquittoBroker;
using korvo::testing::MosquittoProgram;
using korvo::testing::Subscriber;
using korvo::testing::WaitUntil;

class PublishTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    Ui::PANEL& main() { return app_.panels().PANEL(); }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Builds the "host:port" text from the port the test's broker got, so it is read fresh on each
    // call; brokerThatComesLateIsConnectedTo restarts the broker on the same port, which keeps
    // this text and the saved address valid.
    QString Broker() const { return QStringLiteral("127.0.0.1:%1").arg(broker_->port()); }

    // Starts the simulator on TCP with port 0 so it takes a free port, then writes settings that
    // point the app at that port and fill in the publishing section, and only then starts the app
    // from that folder. Each step is skipped once an earlier one fails, so no app starts without a
    // simulator.
    bool StartWithPublishing(bool enabled, const QString& broker = {}) {
        if (!sim_.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}, simLogFile())) {
            return false;
        }
        auto settings = korvo::test::TcpSettings(sim_.tcpPort());
        settings.publishEnabled = enabled;
        // An empty argument means the test's own broker;
        // switchingOffLeavesTheGoodbyeOffTheWindowsThread passes another address instead.
        settings.publishBroker = (broker.isEmpty() ? Broker() : broker).toStdString();
        settings.publishTopic = "plant/line4";
        settings.publishQos = 1;
        // The settings have to be on disk before app_.Start reads them; startup.Ready() is what
        // lets a test assume the start-up check has finished.
        return korvo::test::WriteSettings(dir_->path(), settings) && app_.Start(dir_->path()) &&
               app_.startup.Ready();
    }

    // Reads the file back from disk rather than the app's state, so the checks see what the dialog
    // actually wrote.
    korvo::params::AppSettings SavedSettings() {
        return korvo::params::LoadSettings(korvo::test::SettingsFile(dir_->path()).toStdString())
            .settings;
    }

    // A measurement transfer that `during` looks into at `atMs`, stopped at `stopMs`.
    void RunMeasuring(int atMs, const std::function<void()>& during, int stopMs) {
        // Both timers are set before the click because clicking RUN runs the transfer loop inside
        // the click and returns only when STOP ends it. Both timers fire from inside that loop.
        // With 800 and 1200, the probe sees a running transfer 400 ms before STOP.
        QTimer::singleShot(atMs, this, during);
        QTimer::singleShot(stopMs, this, [this] { Click(main().BTNStop); });
        Click(main().BTNRun);
    }

    // Keeps only payloads on the event topic whose "event" field is link-lost and collects their
    // "message" texts. A payload that is not a JSON object gives an empty object, whose empty
    // "event" is skipped.
    QStringList LinkLostMessages(Subscriber& sub) {
        QStringList messages;
        for (const QString& payload : sub.Payloads(QStringLiteral("plant/line4/event"))) {
            const QJsonObject event = Json(payload);
            if (event["event"].toString() == QStringLiteral("link-lost")) {
                messages << event["message"].toString();
            }
        }
        return messages;
    }

    // Text that does not parse gives an empty object, so field lookups return empty values and
    // comparisons fail instead of crashing.
    static QJsonObject Json(const QString& text) {
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

    std::unique_ptr<MosquittoBroker> broker_;
    korvo::testing::TempFiles brokerFiles_;

  private slots:
    // The whole test is skipped when the broker program is missing; the run folder and simulator
    // are prepared before the broker is started.
    void init() {
        if (MosquittoProgram().isEmpty()) {
            QSKIP("mosquitto is not installed");
        }
        QVERIFY(BeginRun());
        broker_ = std::make_unique<MosquittoBroker>(brokerFiles_);
        QVERIFY(broker_->Start());
    }

    // EndRun comes first so the app shuts down while its broker is still reachable; only then is
    // the broker stopped.
    void cleanup() {
        EndRun();
        broker_.reset();
    }

    void dialogRefusesBadFieldsAndSavesTheSection() {
        QVERIFY(StartWithPublishing(false));
        // With publishing off, the broker indicator is expected to be hidden on the main panel.
        QVERIFY(
            !main().brokerIndicator->isVisibleTo(app_.panels().Widget(korvo::ui::PanelId::PANEL)));
        Click(app_.panels().ConnectPanel().CBTNPublish);
        auto* dialog = app_.panels()
                           .Widget(korvo::ui::PanelId::ConnectPanel)
                           ->findChild<korvo::ui::PublishDialog*>();
        QVERIFY(dialog != nullptr && dialog->isVisible());
        QVERIFY(!dialog->enabled->isChecked());
        // The dialog shows the saved broker address even while publishing is off.
        QCOMPARE(dialog->broker->text(), Broker());

        struct Bad {
            const char* broker;
            const char* topic;
            const char* says;
        };
        // Three refusals: a host with no port, a port above 65535, and a topic prefix holding the
        // '#' wildcard. Each is expected to keep the dialog open with a problem text that starts
        // with the field's name.
        for (const Bad& bad : {Bad{"nohost", "plant/line4", "Broker"},
                               Bad{"127.0.0.1:70000", "plant/line4", "Broker"},
                               Bad{"127.0.0.1:1883", "plant/#", "Topic prefix"}}) {
            dialog->enabled->setChecked(true);
            dialog->broker->setText(QString::fromLatin1(bad.broker));
            dialog->topic->setText(QString::fromLatin1(bad.topic));
            Click(dialog->ok);
            QVERIFY2(dialog->isVisible(), bad.broker);
            QVERIFY2(dialog->problem->text().startsWith(QString::fromLatin1(bad.says)),
                     qPrintable(dialog->problem->text()));
            // A refusal must leave the file as it was, so publishing stays off on disk.
            QVERIFY(!SavedSettings().publishEnabled);
        }

        dialog->broker->setText(Broker());
        dialog->topic->setText(QStringLiteral("plant/line9"));
        // Index 0 of the QoS box is expected to be saved as QoS 0.
        dialog->qos->setCurrentIndex(0);
        Click(dialog->ok);
        QVERIFY(!dialog->isVisible());
        const auto saved = SavedSettings();
        QVERIFY(saved.publishEnabled);
        QCOMPARE(QString::fromStdString(saved.publishBroker), Broker());
        QCOMPARE(saved.publishTopic, std::string("plant/line9"));
        QCOMPARE(saved.publishQos, 0);
        // Saving with publishing on is expected to connect without a restart, within 5 s.
        QVERIFY(WaitUntil(
            [&] {
                return main().brokerIndicator->toolTip().endsWith(QStringLiteral(": connected"));
            },
            5000));

        // Cancel leaves the file as it was, and the next opening shows what was saved.
        Click(app_.panels().ConnectPanel().CBTNPublish);
        // The same dialog pointer found earlier is reused, so the dialog object is expected to
        // persist between openings and be refilled from the saved settings.
        QCOMPARE(dialog->topic->text(), QStringLiteral("plant/line9"));
        dialog->topic->setText(QStringLiteral("other"));
        Click(dialog->cancel);
        QCOMPARE(SavedSettings().publishTopic, std::string("plant/line9"));
    }

    void measurementsAndRetainedStatusReachASubscriber() {
        QVERIFY(StartWithPublishing(true));
        // Subscribed after the panel went online: the status comes as the retained message.
        Subscriber sub;
        QVERIFY(sub.Start(broker_->port(), QStringLiteral("plant/line4/#")));
        // front() is the first status payload received. Because the subscriber joined late, this
        // payload can only be the retained one.
        QVERIFY(WaitUntil([&] { return !sub.Payloads("plant/line4/status").isEmpty(); }, 5000));
        const QJsonObject online = Json(sub.Payloads("plant/line4/status").front());
        QCOMPARE(online["status"].toString(), QStringLiteral("online"));
        QVERIFY(online["firmware"].toString().startsWith(QStringLiteral("KORVO-DX")));

        QString tipWhileMeasuring;
        // Probe at 800 ms and STOP at 1200 ms, so the tooltip is read while the transfer runs.
        RunMeasuring(
            800, [&] { tipWhileMeasuring = main().brokerIndicator->toolTip(); }, 1200);
        QVERIFY2(tipWhileMeasuring.endsWith(QStringLiteral(": connected")),
                 qPrintable(tipWhileMeasuring));
        QVERIFY(main().brokerIndicator->styleSheet().contains(QStringLiteral("#00a000")));
        // Needs at least three measurement messages. The latest one, back(), must carry every
        // listed key.
        QVERIFY(
            WaitUntil([&] { return sub.Payloads("plant/line4/measurement").size() >= 3; }, 5000));
        const QJsonObject m = Json(sub.Payloads("plant/line4/measurement").back());
        for (const char* key : {"time", "value_mm", "tolerance", "master_mm", "slave_mm",
                                "master_pos", "slave_pos", "combined_pos"}) {
            QVERIFY2(m.contains(QLatin1String(key)), key);
        }
    }

    void measuringGoesOnWhenTheBrokerIsGone() {
        QVERIFY(StartWithPublishing(true));
        QVERIFY(WaitUntil(
            [&] {
                return main().brokerIndicator->toolTip().endsWith(QStringLiteral(": connected"));
            },
            5000));
        // Reaching "not connected" may take up to 20 s after the broker stops.
        broker_->Stop();
        QVERIFY(WaitUntil(
            [&] {
                return main().brokerIndicator->toolTip().contains(QStringLiteral("not connected"));
            },
            20000));
        // With publishing on but no broker, the indicator stays visible, takes the other colour
        // and names the address it tries.
        QVERIFY(
            main().brokerIndicator->isVisibleTo(app_.panels().Widget(korvo::ui::PanelId::PANEL)));
        QVERIFY(main().brokerIndicator->styleSheet().contains(QStringLiteral("#c00000")));
        QVERIFY(main().brokerIndicator->toolTip().contains(Broker()));

        // A snapshot of the simulator log taken before the run; mid(before.size()) then counts
        // only the requests of this transfer.
        const QStringList before = korvo::test::LoggedRequests(simLogFile());
        QString statusWhileMeasuring;
        RunMeasuring(
            800, [&] { statusWhileMeasuring = app_.mainStatus(); }, 1200);
        const QStringList after = korvo::test::LoggedRequests(simLogFile());
        // At least three of the transfer's repeated requests show that measuring went on without
        // the broker.
        QVERIFY2(after.mid(before.size()).count(QStringLiteral("order=8 param=0")) >= 3,
                 qPrintable(after.mid(before.size()).join(' ')));
        // The transfer ends with the ordinary stop text, not a failure.
        QCOMPARE(app_.mainStatus(), QStringLiteral("Data-Transfer Stopped!"));
    }

    void brokerThatComesLateIsConnectedTo() {
        // The broker is down before the app starts, so the first attempts find nobody.
        broker_->Stop();
        QVERIFY(StartWithPublishing(true));
        QVERIFY(WaitUntil(
            [&] {
                return main().brokerIndicator->toolTip().contains(QStringLiteral("not connected"));
            },
            10000));
        // Some attempts find nobody before the broker comes.
        QTest::qWait(3000);
        // Restarting on the same port keeps the address in the settings valid.
        QVERIFY(broker_->Start(broker_->port()));
        QVERIFY2(WaitUntil(
                     [&] {
                         return main().brokerIndicator->toolTip().endsWith(
                             QStringLiteral(": connected"));
                     },
                     20000),
                 qPrintable(main().brokerIndicator->toolTip()));
        Subscriber sub;
        QVERIFY(sub.Start(broker_->port(), QStringLiteral("plant/line4/#")));
        // A short run, from 200 ms to 800 ms, with an empty probe; it only needs to produce
        // measurements for the subscriber.
        RunMeasuring(
            200, [] {}, 800);
        QVERIFY(
            WaitUntil([&] { return sub.Payloads("plant/line4/measurement").size() >= 3; }, 5000));
        // The first status payload the new subscriber gets is expected to be online.
        QCOMPARE(Json(sub.Payloads("plant/line4/status").front())["status"].toString(),
                 QStringLiteral("online"));
    }

    void switchingOffLeavesTheGoodbyeOffTheWindowsThread() {
        // An address that swallows connection attempts, and measurements queued for it.
        BlackHole hole;
        QVERIFY(hole.port() != 0);
        QVERIFY(StartWithPublishing(true, QStringLiteral("127.0.0.1:%1").arg(hole.port())));
        RunMeasuring(
            200, [] {}, 800);
        auto& publishing = app_.context().publishing;
        // Measurements are queued, but the state is still NotConnected when the dialog switches
        // publishing off.
        QCOMPARE(publishing.State(), korvo::app::BrokerState::NotConnected);

        Click(app_.panels().ConnectPanel().CBTNPublish);
        auto* dialog = app_.panels()
                           .Widget(korvo::ui::PanelId::ConnectPanel)
                           ->findChild<korvo::ui::PublishDialog*>();
        QVERIFY(dialog != nullptr && dialog->isVisible());
        dialog->enabled->setChecked(false);
        Click(dialog->ok);
        // Back on the window at once: the queue's wait for the broker goes on elsewhere.
        QCOMPARE(publishing.State(), korvo::app::BrokerState::Off);
        // Finishing() counts shutdowns still under way elsewhere: one right after OK, zero once
        // the wait for the broker ends, within 10 s.
        QCOMPARE(publishing.Finishing(), 1);
        QVERIFY(
            !main().brokerIndicator->isVisibleTo(app_.panels().Widget(korvo::ui::PanelId::PANEL)));
        QVERIFY(WaitUntil([&] { return publishing.Finishing() == 0; }, 10000));
    }

    // Four rows: each layout, desktop and touch, with each loop, measurement and video.
    void everyLoopThatLosesTheLinkTellsTheBroker_data() {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<bool>("video");
        QTest::newRow("desktop measurement") << false << false;
        QTest::newRow("desktop video") << false << true;
        QTest::newRow("touch measurement") << true << false;
        QTest::newRow("touch video") << true << true;
    }

    void everyLoopThatLosesTheLinkTellsTheBroker() {
        QFETCH(bool, touch);
        QFETCH(bool, video);
        QVERIFY(StartWithPublishing(true));
        Subscriber sub;
        QVERIFY(sub.Start(broker_->port(), QStringLiteral("plant/line4/#")));
        QVERIFY(WaitUntil([&] { return !sub.Payloads("plant/line4/status").isEmpty(); }, 5000));
        if (touch) {
            Click(main().TOGGBTNtouchpanel);
            QVERIFY(app_.state().touchMode);
        }
        Ui::TSDPANEL& t = app_.panels().TSDPANEL();
        // Picks the start button of the chosen layout and loop.
        QPushButton* start =
            touch ? (video ? t.BTNVideo : t.BTNRun) : (video ? main().BTNVideo : main().BTNRun);
        // The serial server goes away while the loop runs.
        QTimer::singleShot(300, this, [this] { sim_.Stop(); });
        // Keeps clicking start until the loop has ended, which the simulator stopping at 300 ms is
        // expected to cause; the transfer must then be in the Failed state.
        korvo::test::ClickUntilEnded(start, touch ? t.BTNStop : main().BTNStop);
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Failed);

        // On a timeout, prints every message the subscriber got, to show what arrived instead.
        QVERIFY2(WaitUntil([&] { return !LinkLostMessages(sub).isEmpty(); }, 5000),
                 qPrintable(sub.Messages().join('\n')));
        // Once, with the cause, in the words korvo-ctl monitor uses.
        const QStringList lost = LinkLostMessages(sub);
        // Exactly one link-lost event per failed loop.
        QCOMPARE(lost.size(), 1);
        QVERIFY2(lost.front().startsWith(QStringLiteral("link lost: ")) &&
                     lost.front().contains(QStringLiteral("(server closed the connection (order ")),
                 qPrintable(lost.front()));
    }
};

QTEST_MAIN(PublishTest)
#include "publish_test.moc"
