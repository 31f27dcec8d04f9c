// The touch recorder beside the link, against korvo-sim: a recording goes on through SEND and
// GET, a start answered No leaves the page as it was, and a recording stopped on the recorder
// page gives the transfer back.
//
// A transfer or an exchange runs inside the button's callback, so a click returns only when it
// has ended; what a test looks at meanwhile is scheduled on timers before the click.
#include "app/handlers/touch_recorder.h"
#include "flush_displays.h"
#include "shell_fixture.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchRecorderPanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

class TouchRecordingLineTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    // The panel against the sim, in the touch layout as the operator goes there.
    bool Start(QStringList simArgs = {}) {
        simArgs << QStringLiteral("--still");
        if (!StartSimAndApp(std::move(simArgs)) || !app_.startup.Ready()) {
            return false;
        }
        Click(app_.panels().PANEL().TOGGBTNtouchpanel);
        return app_.state().touchMode;
    }

    Ui::TSDPANEL& touch() { return app_.panels().TSDPANEL(); }
    Ui::TouchRecorderPanel& page() { return app_.panels().TouchRecorderPanel(); }
    korvo::app::TouchRecording& recording() { return korvo::app::TouchRecordingOf(app_.context()); }
    QString file(const char* name) const { return QDir(dir_->path()).filePath(name); }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void At(int ms, std::function<void()> action) { QTimer::singleShot(ms, this, action); }

    // Clicks Run (or Video) and returns once the loop has ended.
    void RunUntilEnded(QPushButton* start) { korvo::test::ClickUntilEnded(start, touch().BTNStop); }

    // On the recorder page: one-second rows, to the test's file or to none.
    void StartRecording(bool fileOutput) {
        Click(touch().TTOGG_Recorder);
        app_.state().recorder.file = QDir::toNativeSeparators(file("line.dat"));
        if (page().RBToutfile->isChecked() != fileOutput) {
            Click(page().RBToutfile);
        }
        page().NUMinctime->setValue(1.0);
        page().NUMinctimeAdd->setValue(0.0);
        Click(page().TBTN_TSDStartRecord);
    }

    qint64 rows() { return recording().writer ? recording().writer->rowsAppended() : 0; }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    // The sim answers the set late, so the look is taken while the exchange runs.
    void aRecordingGoesOnThroughSendAndGet_data() {
        QTest::addColumn<bool>("send");
        QTest::addColumn<QString>("order");
        QTest::newRow("SEND") << true << QStringLiteral("1");
        QTest::newRow("GET") << false << QStringLiteral("2");
    }

    void aRecordingGoesOnThroughSendAndGet() {
        QFETCH(bool, send);
        QFETCH(QString, order);
        QVERIFY(Start({QStringLiteral("--delay-order"), order, QStringLiteral("--delay-ms"),
                       QStringLiteral("600")}));
        StartRecording(true);
        QVERIFY(app_.state().recorder.active && recording().timer.isActive());
        // SEND and GET are used from another page: the recorder page dims them.
        Click(touch().TTOGG_Num);
        struct During {
            bool linkHeld = false, timerRunning = false, recording = false;
        } during;
        At(250, [&] {
            during = {!app_.access().Free(), recording().timer.isActive(),
                      app_.state().recorder.active};
        });
        Click(send ? touch().BTNSend : touch().BTNGet);
        QVERIFY2(during.linkHeld, "the look came after the exchange");
        QVERIFY(during.timerRunning && during.recording);
        QVERIFY(recording().timer.isActive());
        // The next tick appends its row, as before the exchange.
        const qint64 afterExchange = rows();
        QVERIFY(QTest::qWaitFor([&] { return rows() > afterExchange; }, 5000));
        QVERIFY(touch().LEDrecording->isVisible());
        QVERIFY(!korvo::test::AnyOverlap(simLogFile()));
    }

    void noToTheOverwriteQuestionLeavesTheStatusBoxAsItWas() {
        QVERIFY(Start());
        StartRecording(true);
        QVERIFY(app_.state().recorder.active);
        Click(page().PICBTN_TSDStopRecord);
        const QString before = page().TBOXstatus->toPlainText();
        QVERIFY(before.startsWith(QStringLiteral("RECORDER STOPPED")));
        app_.popups.yesNoAnswers = {false};
        Click(page().TBTN_TSDStartRecord);
        QCOMPARE(app_.popups.questions.back().text,
                 QStringLiteral("File already exist - overwrite ?"));
        QVERIFY(!app_.state().recorder.active);
        QCOMPARE(page().TBOXstatus->toPlainText(), before);
        QVERIFY(page().LEDrecording->isHidden());
        QVERIFY(page().TBTN_TSDStartRecord->isEnabled());
    }

    // The recorder page ends the transfer and dims the transfer controls while it is in use;
    // once its recording has stopped, START works from there again and the values come back.
    void aRecordingStoppedOnTheRecorderPageGivesTheTransferBack() {
        QVERIFY(Start());
        Click(touch().TTOGG_Num);
        At(400, [&] { Click(touch().TTOGG_Recorder); });
        RunUntilEnded(touch().BTNRun);
        QVERIFY(!app_.access().TransferRunning());
        QVERIFY(touch().labelIdle->isVisible());

        StartRecording(false);
        QVERIFY(app_.state().recorder.active);
        Click(page().PICBTN_TSDStopRecord);
        QVERIFY(!app_.state().recorder.active);
        Ui::TSDPANEL& t = touch();
        for (QWidget* w : std::initializer_list<QWidget*>{
                 t.BTNRun, t.BTNStop, t.BTNVideo, t.BTNSend, t.BTNGet, t.ButtonTeach, t.ButtonReset,
                 t.RBTRam, t.RBTEeprom, t.labelIdle}) {
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        }

        struct During {
            bool running = false, numShown = false, recorderShown = true;
            bool numOn = false, recorderOn = true;
            double shown = 0.0;
        } during;
        At(400, [&] {
            korvo::test::FlushDisplays(app_.context());
            during = {app_.access().TransferRunning(),
                      app_.panels().Widget(korvo::ui::PanelId::TouchNumPanel)->isVisible(),
                      app_.panels().Widget(korvo::ui::PanelId::TouchRecorderPanel)->isVisible(),
                      t.TTOGG_Num->isChecked(),
                      t.TTOGG_Recorder->isChecked(),
                      app_.panels().TouchNumPanel().NDISPresult->value()};
            Click(t.BTNStop);
        });
        RunUntilEnded(t.BTNRun);
        QVERIFY(during.running);
        QVERIFY(during.numShown && !during.recorderShown);
        QVERIFY(during.numOn && !during.recorderOn);
        QCOMPARE(during.shown, app_.state().measurement.MeasValueUm() / 1000.0);
        QVERIFY(!korvo::test::AnyOverlap(simLogFile()));
    }
};

QTEST_MAIN(TouchRecordingLineTest)
#include "touch_recording_line_test.moc"
