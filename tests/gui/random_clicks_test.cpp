// An operator hammering the transfer and parameter buttons in any order: the sensor never sees
// a request while it is still answering another, no loop reports a failure the line did not
// have, and every loop ends.
#include "shell_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

using korvo::test::RunningApp;
using korvo::test::SimProcess;

class RandomClicksTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    QString logFile() const { return QDir(dir_->path()).filePath(QStringLiteral("sim.log")); }

    // The touch layout's transfer buttons twice, as often as its page toggles, so that page
    // changes land in running transfers.
    static std::vector<QAbstractButton*> TouchControls(Ui::TSDPANEL& t) {
        return {t.BTNRun,    t.BTNStop,     t.BTNVideo,        t.ButtonTeach,   t.ButtonReset,
                t.BTNSend,   t.BTNGet,      t.RBTRam,          t.RBTEeprom,     t.BTNRun,
                t.BTNVideo,  t.BTNStop,     t.TTOGG_Para0,     t.TTOGG_Para1,   t.TTOGG_Para2,
                t.TTOGG_Num, t.TTOGG_Graph, t.TTOGG_Calibrate, t.TTOGG_Recorder};
    }

  private slots:
    void init() { QVERIFY(BeginRun()); }

    void cleanup() { EndRun(); }

    void randomClicksDuringTransfersNeverOverlap_data() {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("touchLayout");
        QTest::newRow("instant") << QStringList{} << false;
        // Replies that take a while keep the clicks inside the waits.
        QTest::newRow("paced 115200") << QStringList{"--baud", "115200"} << false;
        QTest::newRow("touch, instant") << QStringList{} << true;
        QTest::newRow("touch, paced 115200") << QStringList{"--baud", "115200"} << true;
    }

    void randomClicksDuringTransfersNeverOverlap() {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, touchLayout);
        QVERIFY(sim_.Start(simArgs << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:0"),
                           logFile()));
        QVERIFY(korvo::test::WriteSettings(dir_->path(), korvo::test::TcpSettings(sim_.tcpPort())));
        QVERIFY(app_.Start(dir_->path()));
        QCOMPARE(app_.startResult, 1);

        Ui::PANEL& m = app_.panels().PANEL();
        Ui::TSDPANEL& t = app_.panels().TSDPANEL();
        if (touchLayout) {
            QTest::mouseClick(m.TOGGBTNtouchpanel, Qt::LeftButton);
            QVERIFY(app_.state().touchMode);
        }
        const std::vector<QAbstractButton*> controls =
            touchLayout
                ? TouchControls(t)
                : std::vector<QAbstractButton*>{m.BTNRun,      m.BTNStop, m.BTNVideo, m.ButtonTeach,
                                                m.ButtonReset, m.BTNSend, m.BTNGet,   m.RBTRam,
                                                m.RBTEeprom,   m.RBTFile, m.BTNRun,   m.BTNVideo,
                                                m.BTNStop,     m.BTNSend};
        QAbstractButton* stop = touchLayout ? t.BTNStop : m.BTNStop;
        QLabel* statusLine = touchLayout ? t.statusLine : m.statusLine;
        constexpr int kClicks = 300;
        QRandomGenerator rng(20141017);
        int clicks = 0;
        bool finished = false;
        QStringList oddTexts;
        bool failedState = false;

        // Watches what the operator would see between clicks.
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this, [&] {
            const QString status = statusLine->text();
            if (status.contains(QStringLiteral("BUSY")) ||
                status.contains(QStringLiteral("Timeout")) ||
                status.contains(QStringLiteral("error"))) {
                oddTexts << status;
            }
            failedState = failedState || app_.context().access.transferState() ==
                                             korvo::measure::TransferState::Failed;
        });
        watcher.start(2);

        // Each click schedules the next one first: the click may start a loop that returns only
        // when a later click stops it.
        std::function<void()> next = [&] {
            if (clicks == kClicks) {
                // The recorder page dims STOP; a page toggle brings the transfer controls back.
                if (touchLayout) {
                    QTest::mouseClick(t.TTOGG_Num, Qt::LeftButton);
                }
                QTest::mouseClick(stop, Qt::LeftButton);
                finished = true;
                return;
            }
            ++clicks;
            QTimer::singleShot(rng.bounded(3, 40), this, next);
            QAbstractButton* control = controls[rng.bounded(static_cast<int>(controls.size()))];
            QTest::mouseClick(control, Qt::LeftButton);
        };
        QTimer::singleShot(0, this, next);
        QTRY_VERIFY_WITH_TIMEOUT(finished, 90000);
        QTRY_COMPARE_WITH_TIMEOUT(app_.context().access.transferState(),
                                  korvo::measure::TransferState::Stopped, 5000);
        // Kept requests are served once the link is free; give them their turn.
        QTest::qWait(500);
        watcher.stop();

        const QStringList requests = korvo::test::LoggedRequests(logFile());
        QVERIFY2(!korvo::test::AnyOverlap(logFile()), qPrintable(logFile()));
        QVERIFY2(oddTexts.isEmpty(), qPrintable(oddTexts.join(" | ")));
        QVERIFY(!failedState);
        // The clicks did run transfers and parameter exchanges.
        QVERIFY(requests.count(QStringLiteral("order=8 param=0")) > 10);
        QVERIFY(requests.count(QStringLiteral("order=9 param=0")) > 0);
        QVERIFY(requests.count(QStringLiteral("order=1 param=0")) +
                    requests.count(QStringLiteral("order=3 param=0")) >
                0);
        QAbstractButton* run = touchLayout ? t.BTNRun : m.BTNRun;
        QAbstractButton* video = touchLayout ? t.BTNVideo : m.BTNVideo;
        QVERIFY(run->isEnabled() && video->isEnabled());
        qInfo("clicks: %d, requests: %lld", clicks, static_cast<long long>(requests.size()));
    }
};

QTEST_MAIN(RandomClicksTest)
#include "random_clicks_test.moc"
