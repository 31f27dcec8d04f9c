// Against korvo-sim: a transfer that ends on a link failure keeps its specified closing text,
// and the link indicator tells which failure it was. A link that comes back (the simulator
// restarted on the same TCP port, or on a new pseudo-terminal under the same path) is taken up
// again with CONNECT / Try, without restarting the panel.
#include "link/failure_cause.h"
#include "shell_fixture.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using korvo::link::FailureCause;

// Closing status text that a transfer ending on any link failure must keep, whatever the cause;
// the cause itself only shows on the link indicator.
const QString kFailed = QStringLiteral("Timeout RS232 Line!");
const QString kStopped = QStringLiteral("Data-Transfer Stopped!");
const QString kDeviceGone = QStringLiteral("SERIAL DEVICE HAS GONE!");

} // namespace

// Registers the enum with Qt's meta-type system, which QTest::addColumn<FailureCause> and QFETCH
// need to carry it through the data table.
Q_DECLARE_METATYPE(FailureCause)

class LinkFailureCauseTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    Ui::PANEL& main() { return app_.panels().PANEL(); }
    Ui::ConnectPanel& dialog() { return app_.panels().ConnectPanel(); }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    QString indicatorTip() { return main().comPortIndicator->toolTip(); }

    // Clicks START and returns once the loop has ended; `stopAfterMs` > 0 stops it then. A STOP
    // far beyond the test keeps a broken loop from hanging the run.
    void RunTransfer(int stopAfterMs = 0) {
        // The timer is started before START is clicked because the click only returns once the
        // loop has ended, so the STOP click has to come from the event processing during the loop.
        QTimer stop;
        stop.setSingleShot(true);
        connect(&stop, &QTimer::timeout, this, [this] { Click(main().BTNStop); });
        // With no stop time given, the 20000 ms STOP is only a backstop: the loop should end on
        // its own through a link failure well before it.
        stop.start(stopAfterMs > 0 ? stopAfterMs : 20000);
        Click(main().BTNRun);
    }

    // The operator's way back: CONNECT, Try to connect; true when the device check passed.
    bool ReconnectThroughTheDialog() {
        Click(main().TOGGBTNConnect);
        // CONNECT may refuse to open the dialog; then nothing was tried and the reconnect counts
        // as failed.
        if (!app_.panels().Widget(korvo::ui::PanelId::ConnectPanel)->isVisible()) {
            return false;
        }
        Click(dialog().CBTNTryToConnect);
        // The accept button is used as the sign of success because the dialog enables it only
        // after Try has passed the device check.
        return dialog().CBTNAcceptComSetting->isEnabled();
    }

    // After a reconnect the transfer runs again: cycles come and STOP ends it as a stop.
    void ExpectTransferRuns(const QString& logFile) {
        // Counts the order 8 requests already in the log, so that only cycles from this run are
        // judged.
        const qsizetype before =
            korvo::test::LoggedRequests(logFile).count(QStringLiteral("order=8 param=0"));
        RunTransfer(400);
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Stopped);
        QCOMPARE(app_.mainStatus(), kStopped);
        // Needs at least two new order 8 requests within the 400 ms run; for example, 5 before
        // requires 7 or more after, so a single stray request does not pass.
        QVERIFY(korvo::test::LoggedRequests(logFile).count(QStringLiteral("order=8 param=0")) >
                before + 1);
        QVERIFY(!korvo::test::AnyOverlap(logFile));
    }

    // Puts the named file in the fixture's scratch folder, which is where the simulator logs and
    // the pseudo-terminal links are placed.
    QString logFile(const char* name) const {
        return QDir(dir_->path()).filePath(QString::fromLatin1(name));
    }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    // Each row gives the simulator's fault arguments, whether the link is a pseudo-terminal
    // instead of TCP, the expected failure cause and the words the indicator shows for it.
    void aFailedTransferKeepsItsTextAndTheIndicatorTellsTheCause_data() {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("pty");
        QTest::addColumn<FailureCause>("cause");
        QTest::addColumn<QString>("words");
        QTest::newRow("TCP, silent sensor")
            << QStringList{"--silent-order", "8"} << false << FailureCause::NoReply
            << "no reply within the time-out (order 8)";
        QTest::newRow("pty, silent sensor")
            << QStringList{"--silent-order", "8"} << true << FailureCause::NoReply
            << "no reply within the time-out (order 8)";
        // A 3000 ms reply delay is expected to count as no reply, the same cause as a silent
        // sensor.
        QTest::newRow("TCP, late reply")
            << QStringList{"--delay-ms", "3000"} << false << FailureCause::NoReply
            << "no reply within the time-out (order 8)";
        QTest::newRow("TCP, header CRC")
            << QStringList{"--bad-header-crc-order", "8"} << false << FailureCause::HeaderCrc
            << "reply header CRC damaged (order 8)";
        QTest::newRow("pty, data CRC")
            << QStringList{"--bad-data-crc-order", "8"} << true << FailureCause::DataCrc
            << "reply data CRC damaged (order 8)";
        QTest::newRow("TCP, error reply")
            << QStringList{"--error-reply", "8:3"} << false << FailureCause::ErrorReply
            << "error reply, code 3 (order 8)";
        QTest::newRow("pty, error reply 25")
            << QStringList{"--error-reply", "8:25"} << true << FailureCause::ErrorReply
            << "error reply, code 25 (order 8)";
        QTest::newRow("TCP, short reply")
            << QStringList{"--reply-length", "8:20"} << false << FailureCause::ShortReply
            << "reply too short (order 8)";
        QTest::newRow("TCP, server closes")
            << QStringList{"--close-after", "40"} << false << FailureCause::ServerClosed
            << "server closed the connection (order 8)";
    }

    void aFailedTransferKeepsItsTextAndTheIndicatorTellsTheCause() {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, pty);
        QFETCH(FailureCause, cause);
        QFETCH(QString, words);
        // The device check at start-up has to pass: a late reply may only hit the transfer.
        if (simArgs.contains(QStringLiteral("--delay-ms"))) {
            // Restricts the delay to order 8, so that the requests of the start-up check are
            // answered in time and only the transfer meets the late reply.
            simArgs << QStringLiteral("--delay-order") << QStringLiteral("8");
        }
        QVERIFY(StartSimAndApp(simArgs, pty));
        QVERIFY(app_.startup.Ready());
        // Before any failure the indicator's accessible description is empty; the failure line is
        // added to it only by the transfer below.
        QCOMPARE(main().comPortIndicator->accessibleDescription(), QString());
        RunTransfer();
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Failed);
        QCOMPARE(app_.mainStatus(), kFailed);
        QCOMPARE(app_.access().Link().LastFailure().cause, cause);
        // The tooltip carries other text ahead of the failure line, so only its end is checked,
        // while the accessible description must be that line exactly.
        QVERIFY2(indicatorTip().endsWith(QStringLiteral("\nLast link failure: ") + words),
                 qPrintable(indicatorTip()));
        QCOMPARE(main().comPortIndicator->accessibleDescription(),
                 QStringLiteral("Last link failure: ") + words);
        QVERIFY(!korvo::test::AnyOverlap(simLogFile()));
    }

    void aDeviceGoneDuringTheTransferIsTheCause() {
        const QString link = logFile("ttyKORVO");
        QVERIFY(sim_.Start({QStringLiteral("--pty-link"), link}, simLogFile()));
        QVERIFY(korvo::test::WriteSettings(dir_->path(), korvo::test::SerialDeviceSettings(link)));
        QVERIFY(app_.Start(dir_->path()));
        QVERIFY(app_.startup.Ready());
        // Stops the simulator 300 ms into the transfer, which takes the pseudo-terminal away while
        // cycles are running.
        QTimer::singleShot(300, this, [this] { sim_.Stop(); });
        RunTransfer();
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Failed);
        // Polled rather than compared once, because the device-gone text may be set after the
        // transfer loop has already returned.
        QTRY_COMPARE(app_.mainStatus(), kDeviceGone);
        QCOMPARE(app_.access().Link().LastFailure().cause, FailureCause::DeviceGone);
        QVERIFY2(indicatorTip().endsWith(
                     QStringLiteral("\nLast link failure: serial device gone (order 8)")),
                 qPrintable(indicatorTip()));
    }

    void aRestartedServerIsReconnectedThroughTheDialog() {
        QVERIFY(StartSimAndApp({}));
        QVERIFY(app_.startup.Ready());
        // The port is kept so the second simulator listens where the panel's settings still point.
        const int port = sim_.tcpPort();
        sim_.Stop();
        RunTransfer();
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Failed);
        QCOMPARE(app_.access().Link().LastFailure().cause, FailureCause::ServerClosed);

        // Tried before the server is back: refused, and nothing is left half open.
        QVERIFY(!ReconnectThroughTheDialog());
        // A refused attempt leaves this status text; the status is checked so that no half-open
        // connection stays behind.
        QCOMPARE(app_.mainStatus(), QStringLiteral("TCP FailedToConnect"));

        const QString secondLog = logFile("sim2.log");
        QVERIFY(sim_.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port)},
                           secondLog));
        QVERIFY(ReconnectThroughTheDialog());
        // A successful reconnect clears the recorded failure, so an old ServerClosed does not show
        // on the indicator any more.
        QCOMPARE(app_.access().Link().LastFailure().cause, FailureCause::None);
        ExpectTransferRuns(secondLog);
    }

    // The closed connection is let go with the dialog's buttons, whether or not the panel still
    // counts it as connected: no later exchange waits on it or reports its old close.
    void aClosedServerConnectionIsLetGoByDisconnectAndTry_data() {
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("Disconnect") << true;
        QTest::newRow("Try on a serial device") << false;
    }

    void aClosedServerConnectionIsLetGoByDisconnectAndTry() {
        QFETCH(bool, disconnect);
        QVERIFY(StartSimAndApp({}));
        QVERIFY(app_.startup.Ready());
        sim_.Stop();
        RunTransfer();
        QCOMPARE(app_.access().Link().LastFailure().cause, FailureCause::ServerClosed);
        Click(main().TOGGBTNConnect);
        if (disconnect) {
            Click(dialog().CBTNDisconnect);
            QCOMPARE(app_.mainStatus(), QStringLiteral("SENSOR DISCONNECTED!"));
        } else {
            // Switches the dialog to a serial device at a path that does not exist, so Try fails
            // and must still drop the old TCP connection.
            dialog().DROPlinkType->setCurrentIndex(0);
            dialog().serialDevice->setCurrentText(logFile("no-such-tty"));
            Click(dialog().CBTNTryToConnect);
            QCOMPARE(app_.mainStatus(), QStringLiteral("No serial port found"));
        }
        // In both rows the transport is gone, so the closed server connection is no longer held.
        QCOMPARE(app_.access().Link().transport(), nullptr);
        // A direct exchange through a fresh operation scope must fail at once as NotConnected, not
        // wait on the old socket or report its close again.
        QCOMPARE(korvo::app::LinkOperationScope(app_.access()).Link().Exchange(5, 0), korvo::link::LinkResult::Failed);
        QCOMPARE(app_.access().Link().LastFailure().cause, FailureCause::NotConnected);
        QCOMPARE(QString::fromStdString(app_.access().Link().Status().str()),
                 QStringLiteral("TIMEOUT!"));
    }

    void aLinkThatWasNotThereAtStartIsConnectedOnceItIs_data() {
        QTest::addColumn<bool>("pty");
        QTest::newRow("TCP") << false;
        QTest::newRow("pty") << true;
    }

    void aLinkThatWasNotThereAtStartIsConnectedOnceItIs() {
        QFETCH(bool, pty);
        const QString link = logFile("ttyKORVO");
        QStringList where{QStringLiteral("--pty-link"), link};
        if (!pty) {
            // A port that was free a moment ago, so that nothing listens there at start.
            QVERIFY(sim_.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}));
            where = QStringList{QStringLiteral("--tcp"),
                                QStringLiteral("127.0.0.1:%1").arg(sim_.tcpPort())};
            sim_.Stop();
        }
        const auto settings = pty ? korvo::test::SerialDeviceSettings(link)
                                  : korvo::test::TcpSettings(where.last().section(':', -1).toInt());
        QVERIFY(korvo::test::WriteSettings(dir_->path(), settings));
        QVERIFY(app_.Start(dir_->path()));
        // With no link present at start-up the panel is expected not to become ready, yet it must
        // keep running.
        QVERIFY(!app_.startup.Ready());
        // The link appears only now, after the panel's start, and is taken up through the dialog
        // alone.
        QVERIFY(sim_.Start(where, simLogFile()));
        QVERIFY(ReconnectThroughTheDialog());
        ExpectTransferRuns(simLogFile());
    }

    void aPseudoTerminalRemovedAndRecreatedIsReconnectedThroughTheDialog() {
        const QString link = logFile("ttyKORVO");
        QVERIFY(sim_.Start({QStringLiteral("--pty-link"), link}, simLogFile()));
        QVERIFY(korvo::test::WriteSettings(dir_->path(), korvo::test::SerialDeviceSettings(link)));
        QVERIFY(app_.Start(dir_->path()));
        QVERIFY(app_.startup.Ready());
        sim_.Stop();
        // Polled, because the loss of the pseudo-terminal reaches the panel asynchronously;
        // stopping the simulator also removes the link path.
        QTRY_COMPARE(app_.mainStatus(), kDeviceGone);
        QVERIFY(!QFileInfo::exists(link));
        RunTransfer();
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Failed);

        // The first attempt comes while the path is still missing and must fail with "No serial
        // port found".
        QVERIFY(!ReconnectThroughTheDialog());
        QCOMPARE(app_.mainStatus(), QStringLiteral("No serial port found"));

        const QString secondLog = logFile("sim2.log");
        // A new pseudo-terminal under the same path is picked up by the same dialog, without
        // restarting the panel.
        QVERIFY(sim_.Start({QStringLiteral("--pty-link"), link}, secondLog));
        QVERIFY(ReconnectThroughTheDialog());
        ExpectTransferRuns(secondLog);
    }
};

// Creates the application object the widget tests need and runs every private slot as a test.
QTEST_MAIN(LinkFailureCauseTest)
#include "link_failure_cause_test.moc"
