// The continuous measurement and video transfers on the real widgets against korvo-sim: values
// on the main window, requests served between cycles, link failures, STOP and close.
//
// A transfer runs inside the START button's callback, so a click returns only when the loop has
// ended; everything a test does meanwhile is scheduled on timers before the click.
#include "app/handlers/measurement_values.h"
#include "app/handlers/threshold_save.h"
#include "shell_fixture.h"
#include "ui/event_adapter.h"
#include "ui_CalibPanel.h"
#include "ui_PANEL.h"
#include "ui_Para0Panel.h"
#include "ui_RecorderPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>

using korvo::test::RunningApp;
using korvo::test::SimProcess;

namespace {

// Tests of the measurement and video transfers on the real main window against korvo-sim. Each
// test starts the simulator and the app through Start and queues its actions on timers with At. It
// then clicks START or VIDEO through RunUntilEnded, which returns only after the loop has ended,
// and checks the widgets, the transfer state and the requests the simulator logged. The constants
// are the status texts compared with app_.mainStatus() and the two request lines the simulator
// logs for a measurement and a video cycle.
const QString kArrowOut = QStringLiteral("Transmission successful  ---> Line Ok!");
const QString kArrowIn = QStringLiteral("Transmission successful <---  Line Ok!");
const QString kStopped = QStringLiteral("Data-Transfer Stopped!");
const QString kFailed = QStringLiteral("Timeout RS232 Line!");
const QString kMeasurement = QStringLiteral("order=8 param=0");
const QString kVideo = QStringLiteral("order=9 param=0");

} // namespace

// The fixture base supplies dir_, app_ and the start and end of a run; the slots below are run by
// QTest in order, with init before and cleanup after each test.
class TransferTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    // The simulator writes its request log into the run's directory, so each run reads only its
    // own log.
    QString logFile() const { return QDir(dir_->path()).filePath(QStringLiteral("sim.log")); }

    // The && means startup readiness is only asked once both the simulator and the app have
    // started; a false return fails the caller's QVERIFY.
    bool Start(QStringList simArgs, bool pty = false) {
        return StartSimAndApp(std::move(simArgs), pty) && app_.startup.Ready();
    }

    Ui::PANEL& main() { return app_.panels().PANEL(); }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // The action runs from the event loop after ms milliseconds, so actions queued before a START
    // click fire while the transfer loop is running inside that click.
    void At(int ms, std::function<void()> action) { QTimer::singleShot(ms, this, action); }

    // Clicks START (or VIDEO) and returns once the loop has ended. A STOP far beyond what any
    // test needs keeps a broken loop from hanging the run; it ends with this run, so that it
    // cannot stop a transfer of a later test.
    qint64 RunUntilEnded(QPushButton* start) {
        QTimer safetyStop;
        safetyStop.setSingleShot(true);
        // Clicking STOP, rather than ending the loop some other way, sends the safety case through
        // the same path a user takes.
        connect(&safetyStop, &QTimer::timeout, this, [this] { Click(main().BTNStop); });
        safetyStop.start(20000);
        QElapsedTimer t;
        t.start();
        Click(start);
        // The elapsed time covers the whole click, so it is the time the loop ran.
        return t.elapsed();
    }

    // Each entry reads like "order=8 param=0", the form the constants and the checks below compare
    // against.
    QStringList requests() { return korvo::test::LoggedRequests(logFile()); }

  private slots:
    // Every test gets a fresh run, so panels, state and simulator are never shared between tests.
    void init() { QVERIFY(BeginRun()); }

    void cleanup() { EndRun(); }

    void measurementTransferShowsTheValuesOfEveryCycle_data() {
        QTest::addColumn<bool>("pty");
        QTest::newRow("TCP") << false;
        QTest::newRow("pty") << true;
    }

    void measurementTransferShowsTheValuesOfEveryCycle() {
        QFETCH(bool, pty);
        QVERIFY(Start({QStringLiteral("--still")}, pty));
        // Only the requests logged after this point belong to this transfer; mid(before) below
        // cuts off those from startup.
        const qsizetype before = requests().size();
        QSet<QString> statusSeen;
        QTimer sampler;
        // The arrow texts change with every exchange, so sampling the status every 3 ms is how
        // both get caught while the loop runs.
        connect(&sampler, &QTimer::timeout, this, [&] { statusSeen << app_.mainStatus(); });
        sampler.start(3);
        // The defaults are the opposite of what the checks expect, so a snapshot that never ran
        // fails the test instead of passing it.
        struct During {
            bool runUsable = true, videoUsable = true, getUsable = true, recorderUsable = true;
            bool sendUsable = false, stopUsable = false, teachUsable = false, resetUsable = false;
            korvo::measure::TransferState state = korvo::measure::TransferState::Stopped;
        } during;
        At(400, [&] {
            Ui::PANEL& m = main();
            during = {m.BTNRun->isEnabled(),
                      m.BTNVideo->isEnabled(),
                      m.BTNGet->isEnabled(),
                      app_.panels().RecorderPanel().CBTNStartRecord->isEnabled(),
                      m.BTNSend->isEnabled(),
                      m.BTNStop->isEnabled(),
                      m.ButtonTeach->isEnabled(),
                      m.ButtonReset->isEnabled(),
                      app_.context().access.transferState()};
            // STOP is clicked in the same callback right after the snapshot, so the snapshot shows
            // the loop running.
            Click(m.BTNStop);
        });
        RunUntilEnded(main().BTNRun);
        // The sampler is stopped before the checks, so it records nothing from after the loop.
        sampler.stop();

        QCOMPARE(during.state, korvo::measure::TransferState::Running);
        QVERIFY(!during.runUsable && !during.videoUsable && !during.getUsable);
        QVERIFY(!during.recorderUsable);
        QVERIFY(during.sendUsable && during.stopUsable && during.teachUsable && during.resetUsable);
        QVERIFY2(statusSeen.contains(kArrowOut) && statusSeen.contains(kArrowIn),
                 qPrintable(QStringList(statusSeen.values()).join(" | ")));

        // The last frame stays on the displays after STOP.
        const auto& meas = app_.state().measurement;
        // With --still the simulator sends the same frame each cycle, so the positions can be
        // checked as fixed numbers.
        QCOMPARE(meas.MasterPos(), 1800);
        QCOMPARE(meas.SlavePos(), 2300);
        QCOMPARE(main().NDISPmasterPos->text(), QStringLiteral("1800"));
        QCOMPARE(main().NDISPslavePos->text(), QStringLiteral("2300"));
        // The derived values are checked against the model's own getters rather than fixed
        // numbers, so only the formatting on the display is tested.
        QCOMPARE(main().NDISPcombinedPos->text(), QString::number(meas.CombinedPos()));
        QCOMPARE(main().NDISPmasterState->text(), QString::number(meas.MasterStatus()));
        QCOMPARE(main().NDISPslaveState->text(), QString::number(meas.SlaveStatus()));
        QCOMPARE(main().NDISPresult->text(),
                 QString::number(meas.MeasValueUm() / 1000.0, 'f', korvo::app::kResultDecimals));
        QCOMPARE(main().NDISPmasterValue->text(),
                 QString::number(meas.Value28Um() / 1000.0, 'f', 3));
        QCOMPARE(main().NDISPslaveValue->text(),
                 QString::number(meas.Value32Um() / 1000.0, 'f', 3));
        QCOMPARE(main().NDISPholdA->text(), QString::number(meas.HoldValueAUm() / 1000.0, 'f', 3));

        // After the loop: the buttons it dimmed are back, the recorder start only through STOP.
        QCOMPARE(app_.mainStatus(), kStopped);
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Stopped);
        QVERIFY(main().BTNRun->isEnabled() && main().BTNVideo->isEnabled() &&
                main().BTNGet->isEnabled());
        QVERIFY(app_.panels().RecorderPanel().CBTNStartRecord->isEnabled());

        // Only the requests from this transfer are compared.
        const QStringList sent = requests().mid(before);
        // More than 20 measurement orders in the roughly 400 ms before STOP shows the loop
        // repeating; the message gives the count on failure.
        QVERIFY2(sent.count(kMeasurement) > 20, qPrintable(QString::number(sent.size())));
        // Every logged request being a measurement order shows that nothing else went out during
        // the transfer.
        QCOMPARE(sent.count(kMeasurement), sent.size());
        // The simulator's log must show no two exchanges overlapping.
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    void resultDecimalsFollowTheModel_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("decimals");
        // The model is passed to the simulator with --model; each row names how many decimals the
        // result must show for it.
        QTest::newRow("HUB7 two decimals") << "801726" << 2;
        QTest::newRow("PEV1X three decimals") << "10081" << 3;
        QTest::newRow("PEV8X three decimals") << "10088" << 3;
    }

    void resultDecimalsFollowTheModel() {
        QFETCH(QString, model);
        QFETCH(int, decimals);
        QVERIFY(Start({QStringLiteral("--still"), QStringLiteral("--model"), model}));
        // One short transfer of 150 ms is enough to get a frame onto the display.
        At(150, [this] { Click(main().BTNStop); });
        RunUntilEnded(main().BTNRun);
        const QString shown = main().NDISPresult->text();
        // The part after the first dot must have exactly the expected number of digits: "12.34"
        // gives "34", two digits.
        QVERIFY2(shown.section(QLatin1Char('.'), 1).size() == decimals, qPrintable(shown));
        // Both sides are compared as doubles after rounding to the same number of decimals, so the
        // shown text must match the model's value.
        QCOMPARE(shown.toDouble(),
                 QString::number(app_.state().measurement.MeasValueUm() / 1000.0, 'f', decimals)
                     .toDouble());
    }

    void toleranceLampFollowsTheLimitsOfTheSentFrame() {
        QVERIFY(Start({QStringLiteral("--still")}));
        At(150, [this] { Click(main().BTNStop); });
        RunUntilEnded(main().BTNRun);
        // The first run gives the measured value that the setpoints below are placed around.
        const double valueMm = app_.state().measurement.MeasValueUm() / 1000.0;

        // Limits come from the pages, read when the frame is sent.
        auto sendLimits = [&](double setpointMm) {
            app_.panels().Para0Panel().DROPHardwareMode->setCurrentIndex(0);
            app_.panels().Para0Panel().NUMToleranceUP->setValue(0.5);
            app_.panels().Para0Panel().NUMToleranceLO->setValue(0.5);
            app_.panels().CalibPanel().numSetpoint->setValue(setpointMm);
            Click(main().BTNSend);
            QCOMPARE(app_.mainStatus(), QStringLiteral("Transmission successful - Line Ok!"));
        };
        // The value and the combined position share the lamp colour.
        auto lampAfterRun = [&]() -> QString {
            At(150, [this] { Click(main().BTNStop); });
            RunUntilEnded(main().BTNRun);
            const QString sheet = main().NDISPresult->styleSheet();
            // An empty string is returned when the two sheets differ, so the contains checks below
            // also fail when only one display is coloured.
            return main().NDISPcombinedPos->styleSheet() == sheet ? sheet : QString();
        };
        // Setpoint value + 0.25 with 0.5 either side puts the value inside the limits, so the
        // #008000 sheet is expected.
        sendLimits(valueMm + 0.25);
        QVERIFY2(lampAfterRun().contains(QStringLiteral("#008000")),
                 qPrintable(main().NDISPresult->styleSheet()));
        // With the setpoint 5 mm above the value, the value lies far below the lower limit, so the
        // #ff0000 sheet is expected.
        sendLimits(valueMm + 5.0);
        QVERIFY2(lampAfterRun().contains(QStringLiteral("#ff0000")),
                 qPrintable(main().NDISPresult->styleSheet()));
        // With the setpoint 5 mm below, the value lies above the upper limit and the #ff0000 sheet
        // is expected again.
        sendLimits(valueMm - 5.0);
        QVERIFY(lampAfterRun().contains(QStringLiteral("#ff0000")));
    }

    // Send, get, teach and reset pressed while a reply is awaited wait for the cycle's end and go
    // out in that order, one exchange at a time; then the transfer goes on.
    void requestsPressedDuringTheTransferAreServedAfterTheCycle() {
        // Each measurement reply is delayed by 40 ms, so the clicks at 200 ms land while a reply
        // is awaited.
        QVERIFY(Start({QStringLiteral("--still"), QStringLiteral("--delay-order"),
                       QStringLiteral("8"), QStringLiteral("--delay-ms"), QStringLiteral("40")}));
        const qsizetype before = requests().size();
        QString pressStatus;
        bool flagsDuring = false;
        At(200, [&] {
            Click(main().BTNSend);
            Click(main().ButtonTeach);
            // The status is read after TEACH and before RESET, so it shows the text of whichever
            // press was handled last.
            pressStatus = app_.mainStatus();
            Click(main().ButtonReset);
            // GET is dimmed on the main window during a transfer; its flag comes from elsewhere.
            app_.context().access.requests().Keep(korvo::link::Request::Get);
            // All three flags must still be pending right after the clicks, which shows the
            // presses were queued and not sent at once.
            flagsDuring = app_.context().access.requests().Pending(korvo::link::Request::Send) &&
                          app_.context().access.requests().Pending(korvo::link::Request::Teach) &&
                          app_.context().access.requests().Pending(korvo::link::Request::Reset);
        });
        At(700, [this] { Click(main().BTNStop); });
        RunUntilEnded(main().BTNRun);

        QVERIFY(flagsDuring);
        // Either text is accepted, because which press changed the status last is not fixed here.
        QVERIFY(pressStatus.startsWith(QStringLiteral("TEACH-IN activated ...")) ||
                pressStatus.startsWith(QStringLiteral("RESET")));
        // After the loop no flag is left pending, so each queued request was served.
        QVERIFY(!app_.context().access.requests().Pending(korvo::link::Request::Send) &&
                !app_.context().access.requests().Pending(korvo::link::Request::Get) &&
                !app_.context().access.requests().Pending(korvo::link::Request::Teach) &&
                !app_.context().access.requests().Pending(korvo::link::Request::Reset));
        const QStringList sent = requests().mid(before);
        // send > 0 also demands at least one measurement order before the send order.
        const qsizetype send = sent.indexOf(QStringLiteral("order=1 param=0"));
        QVERIFY2(send > 0, qPrintable(sent.join(", ")));
        // The queued requests go out in a row between two measurement orders: send (1), get (2),
        // teach (6), reset (11), then measurement again.
        QCOMPARE(sent.value(send - 1), kMeasurement);
        QCOMPARE(sent.value(send + 1), QStringLiteral("order=2 param=0"));
        QCOMPARE(sent.value(send + 2), QStringLiteral("order=6 param=0"));
        QCOMPARE(sent.value(send + 3), QStringLiteral("order=11 param=0"));
        QCOMPARE(sent.value(send + 4), kMeasurement);
        // Each of these orders is sent once, so no press was served twice.
        QCOMPARE(sent.count(QStringLiteral("order=1 param=0")), 1);
        QCOMPARE(sent.count(QStringLiteral("order=6 param=0")), 1);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
        QCOMPARE(app_.mainStatus(), kStopped);
    }

    void linkFailureEndsTheLoopWithItsTexts_data() {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("pty");
        QTest::addColumn<bool>("video");
        // Each row names a simulator fault, the link type and whether the video transfer is
        // started instead of the measurement transfer.
        QTest::newRow("measurement, TCP, no reply")
            << QStringList{"--silent-order", "8"} << false << false;
        QTest::newRow("measurement, pty, no reply")
            << QStringList{"--silent-order", "8"} << true << false;
        QTest::newRow("measurement, TCP, server closes")
            << QStringList{"--close-after", "40"} << false << false;
        QTest::newRow("measurement, TCP, error reply")
            << QStringList{"--error-reply", "8:3"} << false << false;
        QTest::newRow("video, TCP, no video reply")
            << QStringList{"--silent-order", "9"} << false << true;
        QTest::newRow("video, TCP, no measurement reply")
            << QStringList{"--silent-order", "8"} << false << true;
    }

    void linkFailureEndsTheLoopWithItsTexts() {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, pty);
        QFETCH(bool, video);
        // No STOP is queued, so the failure alone has to end the loop before the safety STOP fires
        // after 20 s.
        QVERIFY(Start(simArgs, pty));
        RunUntilEnded(video ? main().BTNVideo : main().BTNRun);
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Failed);
        QCOMPARE(app_.mainStatus(), kFailed);
        // A failed loop gives the main buttons back without STOP, unlike the recorder start below.
        QVERIFY(main().BTNRun->isEnabled() && main().BTNVideo->isEnabled() &&
                main().BTNGet->isEnabled() && main().BTNSend->isEnabled());
        // Only STOP frees the recorder start again.
        QVERIFY(!app_.panels().RecorderPanel().CBTNStartRecord->isEnabled());
        // The video request flag is cleared by the failure.
        QVERIFY(!app_.state().videoRequested);
        Click(main().BTNStop);
        QVERIFY(app_.panels().RecorderPanel().CBTNStartRecord->isEnabled());
        // STOP after a failure shows its own stop text, not kStopped.
        QCOMPARE(app_.mainStatus(), QStringLiteral("RS232 data-transfer stopped!"));
    }

    // STOP cannot take back the request on the line; the loop ends with that cycle.
    void stopEndsTheLoopAfterTheCurrentCycle() {
        // Without --still the simulator sends changing frames; only the request count is checked
        // here.
        QVERIFY(Start({}));
        qsizetype atStop = 0;
        At(300, [&] {
            // The count is taken just before STOP, so later requests can be measured against it.
            atStop = requests().count(kMeasurement);
            Click(main().BTNStop);
        });
        RunUntilEnded(main().BTNRun);
        // The wait gives a request sent after STOP time to reach the log before the count is
        // checked.
        QTest::qWait(100);
        QVERIFY(atStop > 0);
        // At most one more measurement order, the one already on the line at STOP, may follow.
        QVERIFY(requests().count(kMeasurement) <= atStop + 1);
        QCOMPARE(app_.mainStatus(), kStopped);
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Stopped);
    }

    // Closing the window ends the reply wait at once: no failure, no waiting for the sensor.
    void closingTheWindowEndsTheTransferAtOnce() {
        // Each measurement reply takes 1000 ms, so the close at 1300 ms lands during the second
        // reply wait.
        QVERIFY(Start({QStringLiteral("--delay-order"), QStringLiteral("8"),
                       QStringLiteral("--delay-ms"), QStringLiteral("1000")}));
        QElapsedTimer sinceClose;
        At(1300, [&] {
            sinceClose.start();
            // Closing the main panel widget is the same close a user would start.
            app_.panels().Widget(korvo::ui::PanelId::PANEL)->close();
        });
        RunUntilEnded(main().BTNRun);
        QVERIFY(sinceClose.isValid());
        // A close that waited for the delayed reply would take up to 1000 ms; under 300 ms shows
        // the wait was cut short.
        QVERIFY2(sinceClose.elapsed() < 300, qPrintable(QString::number(sinceClose.elapsed())));
        // The close is passed on to the link as a quit request.
        QVERIFY(app_.access().Link().QuitRequested());
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Stopped);
        QCOMPARE(app_.mainStatus(), kStopped);
    }

    // STOP and START again before the last reply came: the new transfer waits for the old
    // one's exchange instead of running beside it and failing on the busy link.
    void stopAndStartWithinOneCycleRestartsCleanly() {
        // Each measurement reply takes 200 ms, so STOP and START at 300 ms both fall within one
        // cycle.
        QVERIFY(Start({QStringLiteral("--delay-order"), QStringLiteral("8"),
                       QStringLiteral("--delay-ms"), QStringLiteral("200")}));
        qsizetype atRestart = 0;
        At(300, [&] {
            Click(main().BTNStop);
            Click(main().BTNRun);
            atRestart = requests().count(kMeasurement);
        });
        // The default is the wrong state, so a snapshot that never ran fails the check.
        auto stateAfterRestart = korvo::measure::TransferState::Failed;
        At(1300, [&] {
            stateAfterRestart = app_.context().access.transferState();
            Click(main().BTNStop);
        });
        RunUntilEnded(main().BTNRun);
        QCOMPARE(stateAfterRestart, korvo::measure::TransferState::Running);
        // At least two further measurement orders show that the restarted transfer kept cycling.
        QVERIFY2(requests().count(kMeasurement) >= atRestart + 2,
                 qPrintable(requests().join(", ")));
        QCOMPARE(app_.mainStatus(), kStopped);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    void videoTransferShowsVideoAndValuesFromRam() {
        QVERIFY(Start({QStringLiteral("--still")}));
        // EEPROM is chosen first so that the switch to RAM by the video transfer can be seen.
        Click(main().RBTEeprom);
        QCOMPARE(app_.state().parameterSource, korvo::params::ParameterSource::Eeprom);
        const qsizetype before = requests().size();
        QSet<QString> statusSeen;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] { statusSeen << app_.mainStatus(); });
        sampler.start(3);
        bool videoFlag = false;
        bool recorderUsable = true;
        At(500, [&] {
            // Flag and recorder state are read while the video loop is running.
            videoFlag = app_.state().videoRequested;
            recorderUsable = app_.panels().RecorderPanel().CBTNStartRecord->isEnabled();
            Click(main().BTNStop);
        });
        RunUntilEnded(main().BTNVideo);
        sampler.stop();

        QVERIFY(videoFlag);
        QVERIFY(!recorderUsable);
        QVERIFY(!app_.state().videoRequested);
        // Running the video transfer leaves the parameter source on RAM and the radio buttons to
        // match.
        QCOMPARE(app_.state().parameterSource, korvo::params::ParameterSource::Ram);
        QVERIFY(main().RBTRam->isChecked() && !main().RBTEeprom->isChecked());
        QVERIFY(statusSeen.contains(kArrowOut) && statusSeen.contains(kArrowIn));
        QCOMPARE(main().NDISPmasterPos->text(), QStringLiteral("1800"));
        const auto& video = app_.state().video;
        bool anySignal = false;
        // Any nonzero sample on either channel shows that a video frame arrived.
        for (std::size_t i = 0; i < korvo::measure::kVideoSamples; ++i) {
            anySignal = anySignal || video.Master(i) != 0 || video.Slave(i) != 0;
        }
        QVERIFY(anySignal);
        // Each cycle asks for the values, then for the video.
        const QStringList sent = requests().mid(before);
        QVERIFY(sent.size() >= 4);
        // Requests are checked in pairs; with an odd count the last, unmatched one is skipped.
        for (qsizetype i = 0; i + 1 < sent.size(); i += 2) {
            QCOMPARE(sent[i], kMeasurement);
            QCOMPARE(sent[i + 1], kVideo);
        }
        QCOMPARE(app_.mainStatus(), kStopped);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    // Press and release come cycles apart, as from a hand: the loop serves the press after its
    // cycle, and the commit must not ask for the order a second time.
    void oneTeachClickDuringATransferSendsOneOrder() {
        QVERIFY(Start({QStringLiteral("--still"), QStringLiteral("--delay-order"),
                       QStringLiteral("8"), QStringLiteral("--delay-ms"), QStringLiteral("40")}));
        const qsizetype before = requests().size();
        // Press and release are 250 ms apart, across several 40 ms cycles.
        At(200, [this] { QTest::mousePress(main().ButtonTeach, Qt::LeftButton); });
        At(450, [this] { QTest::mouseRelease(main().ButtonTeach, Qt::LeftButton); });
        At(800, [this] { Click(main().BTNStop); });
        RunUntilEnded(main().BTNRun);
        // Served by the loop or, on a slow machine, right after it ended; never a second time.
        const auto teachOrders = [&] {
            return requests().mid(before).count(QStringLiteral("order=6 param=0"));
        };
        // Up to 3 s are allowed for the single teach order to show in the log.
        QTRY_COMPARE_WITH_TIMEOUT(teachOrders(), qsizetype{1}, 3000);
        // After a further 300 ms the count must still be one, so no late second order went out.
        QTest::qWait(300);
        QCOMPARE(teachOrders(), qsizetype{1});
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    // Refused without a question and without touching the graphs; the reason stays readable
    // while the cycles go on.
    void saveThresholdDuringATransferKeepsTheGraphsAndItsExplanation() {
        QVERIFY(Start({QStringLiteral("--still"), QStringLiteral("--delay-order"),
                       QStringLiteral("8"), QStringLiteral("--delay-ms"), QStringLiteral("20")}));
        bool chartShown = false;
        bool videoHidden = false;
        QString statusLater;
        At(200, [&] {
            // The handler is called directly with a commit event, as when the save button is
            // released.
            korvo::app::CC_CBTNSaveVideoThresholdA(app_.context(), korvo::ui::kEventCommit);
            // Both views are read right after the refused save, to show it left them as they were.
            chartShown = !main().STRIPChart->isHidden();
            videoHidden = main().GRAPHVideoMaster->isHidden();
        });
        // The status at 700 ms, half a second after the refusal, must still hold the reason.
        At(700, [&] { statusLater = app_.mainStatus(); });
        At(900, [this] { Click(main().BTNStop); });
        RunUntilEnded(main().BTNRun);
        QVERIFY(chartShown);
        QVERIFY(videoHidden);
        QCOMPARE(statusLater,
                 QStringLiteral("Link busy - press STOP before saving the video threshold!"));
        // The refused save never sent order 13 to the sensor.
        QVERIFY(!requests().contains(QStringLiteral("order=13 param=0")));
    }
};

QTEST_MAIN(TransferTest)
#include "transfer_test.moc"
