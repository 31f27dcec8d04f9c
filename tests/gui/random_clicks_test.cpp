// An operator hammering the transfer and parameter buttons in any order: the sensor never sees
// a request while it is still answering another, no loop reports a failure the line did not
// have, and every loop ends.
#include "shell_fixture.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchVideoPanel.h"

#include <QApplication>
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
        QTest::addColumn<bool>("withMenus");
        QTest::newRow("instant") << QStringList{} << false << false;
        // Replies that take a while keep the clicks inside the waits.
        QTest::newRow("paced 115200") << QStringList{"--baud", "115200"} << false << false;
        QTest::newRow("touch, instant") << QStringList{} << true << false;
        QTest::newRow("touch, paced 115200") << QStringList{"--baud", "115200"} << true << false;
        // Right clicks too: the graphs' menus open, close and open again (each closed menu
        // deletes itself once the event loop runs), the buttons' help texts come and go.
        QTest::newRow("menus, paced 115200") << QStringList{"--baud", "115200"} << false << true;
        QTest::newRow("touch, menus, paced 115200")
            << QStringList{"--baud", "115200"} << true << true;
    }

    // A right click on a graph or a button, or Escape to whatever popup is open.
    static void RightClickOrEscape(QRandomGenerator& rng, const std::vector<QWidget*>& graphs,
                                   const std::vector<QAbstractButton*>& controls) {
        if (QWidget* popup = QApplication::activePopupWidget(); popup && rng.bounded(2) == 0) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        QWidget* target =
            rng.bounded(3) == 0
                ? static_cast<QWidget*>(controls[rng.bounded(static_cast<int>(controls.size()))])
                : graphs[rng.bounded(static_cast<int>(graphs.size()))];
        if (target->isVisible()) {
            QTest::mouseClick(target, Qt::RightButton, {}, target->rect().center());
        }
    }

    void randomClicksDuringTransfersNeverOverlap() {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, touchLayout);
        QFETCH(bool, withMenus);
        QVERIFY(sim_.Start(simArgs << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:0"),
                           logFile()));
        QVERIFY(korvo::test::WriteSettings(dir_->path(), korvo::test::TcpSettings(sim_.tcpPort())));
        QVERIFY(app_.Start(dir_->path()));
        QVERIFY(app_.startup.Ready());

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
        const std::vector<QWidget*> graphs =
            touchLayout ? std::vector<QWidget*>{t.GRAPHposMaster, t.GRAPHposSlave,
                                                app_.panels().TouchGraphPanel().STRIPChart,
                                                app_.panels().TouchVideoPanel().GRAPHVideoMaster,
                                                app_.panels().TouchVideoPanel().GRAPHVideoSlave}
                        : std::vector<QWidget*>{m.STRIPChart, m.GRAPHEvalMaster, m.GRAPHEvalSlave,
                                                m.GRAPHVideoMaster, m.GRAPHVideoSlave};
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
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    popup->close();
                }
                if (touchLayout) {
                    QTest::mouseClick(t.TTOGG_Num, Qt::LeftButton);
                }
                QTest::mouseClick(stop, Qt::LeftButton);
                finished = true;
                return;
            }
            ++clicks;
            QTimer::singleShot(rng.bounded(3, 40), this, next);
            if (withMenus && rng.bounded(3) == 0) {
                RightClickOrEscape(rng, graphs, controls);
                return;
            }
            // A popup takes the clicks meant for the window: it closes first, as for a user.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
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
