// The touch window's recorder page on the real widgets: the recorder file byte for byte, the
// overwrite questions, file output off, the time increment and its limits, the inputs that a
// recording holds, lost rows and unwritable files, the timer that Send and Get leave on, one
// recording at a time beside the main page, and every control worked through the
// accessibility layer.
#include "app/application.h"
#include "app/handlers/recorder_page.h"
#include "app/handlers/touch_recorder.h"
#include "file_size_limit.h"
#include "measurement_frame_builder.h"
#include "shell_fixture.h"
#include "ui/event_adapter.h"
#include "ui_PANEL.h"
#include "ui_RecorderPanel.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchRecorderPanel.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

using korvo::ui::kEventTimerTick;

// Returns the whole file, or an empty array when it cannot be opened, so a missing file and an
// empty file compare the same.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Matches only when the pattern covers all of the text: anchoredPattern wraps it, so "0 samples in
// 0:\d\d" fails on a label with anything before or after.
bool Matches(const QString& pattern, const QString& text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

} // namespace

// Drives the touch recorder page on a fully loaded Application, with scripted popups and a
// throwaway directory. Rows are produced by calling the timer handler directly, so tests do not
// depend on wall-clock ticks.
class TouchRecorderTest : public QObject {
    Q_OBJECT

  private:
    // Fresh temporary directory per test; the recorder file and every chosen file live in it and
    // go away in cleanup.
    std::unique_ptr<QTemporaryDir> dir_;
    // Scripted answers for save dialogs and yes/no questions, and a record of each dialog and
    // question shown, so tests can check titles and texts.
    korvo::test::ScriptedPopups popups_;
    // Rebuilt in init for each test function, so no recording, timer or file choice carries over
    // from one test to the next.
    std::unique_ptr<korvo::app::Application> app_;

    korvo::app::AppState& state() { return app_->state(); }
    korvo::app::LinkAccess& access() { return app_->context().access; }
    korvo::app::AppContext& context() { return app_->context(); }
    Ui::TouchRecorderPanel& page() { return app_->panels().TouchRecorderPanel(); }
    Ui::TSDPANEL& tsd() { return app_->panels().TSDPANEL(); }
    // The touch page's recording state, holding the timer and the writer, looked up from the
    // application's context.
    korvo::app::TouchRecording& recording() { return korvo::app::TouchRecordingOf(context()); }
    QString file(const char* name) const { return QDir(dir_->path()).filePath(name); }
    // The touch main page's status line, where start, stop and write errors are reported.
    QString touchStatus() { return tsd().statusLine->text(); }
    QStringList statusBox() { return page().TBOXstatus->toPlainText().split(QLatin1Char('\n')); }

    static void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Calls the handler the page's timer calls, with the timer tick event, so one call writes
    // exactly one row whether or not the real timer is running.
    void Tick() { korvo::app::CC_TouchRecorderTimer(context(), kEventTimerTick); }

    // Toggles the file output button only when its state differs, because a click on an already
    // matching button would flip it the wrong way.
    void OutputOn(bool on) {
        if (page().RBToutfile->isChecked() != on) {
            Click(page().RBToutfile);
        }
    }
    // Sets the whole-second field and the added fraction; a start combines them, e.g. 58.0 and 0.5
    // give a 58500 ms interval and "58.5" in the header.
    void Increments(double field, double added) {
        page().NUMinctime->setValue(field);
        page().NUMinctimeAdd->setValue(added);
    }
    void Start() { Click(page().TBTN_TSDStartRecord); }
    void Stop() { Click(page().PICBTN_TSDStopRecord); }

    // A header as the touch page writes it, with the date and time lines taken from `bytes`
    // once they have the right form.
    QByteArray ExpectedHeader(const QByteArray& bytes, const QByteArray& increment) {
        // Splits on '\n' only, so the date and time lines keep their trailing '\r'; the patterns
        // below therefore end in \r.
        const QList<QByteArray> lines = bytes.split('\n');
        if (!Matches(QStringLiteral("Date:\t\\d\\d-\\d\\d-\\d{4}\r"),
                     QString::fromLatin1(lines.value(0))) ||
            !Matches(QStringLiteral("Time:\t\\d\\d:\\d\\d:\\d\\d\r"),
                     QString::fromLatin1(lines.value(1)))) {
            // A wrong header never equals this text, so the caller's QCOMPARE fails and prints
            // both values.
            return "date or time line malformed";
        }
        // Everything after the time line is fixed by init: setpoint 2500, slopes 16 and 1.5625
        // (the set values 16384 and 1600 divided by 1024), ranges 12000 and -5. Nine lines in all
        // end in CRLF.
        return lines.value(0) + "\n" + lines.value(1) + "\n" + "Time-Increment[s]:\t" + increment +
               "\r\n"
               "Setpoint-Value [\xB5m]:\t2500\r\n"
               "Slope-MA [\xB5m/pix]:\t16\r\n"
               "Slope-SL [\xB5m/pix]:\t1.5625\r\n"
               "Range-Master [\xB5m]:\t12000\r\n"
               "Range-Slave [\xB5m]:\t-5\r\n"
               "MA[\xB5m]\tSL[\xB5m]\tVAL[\xB5m]\tMA-E\tSL-E\tMA-PIX\tSL-PIX\tVAL-PIX\r\n";
    }

    // The inputs a running recording must lock: both increment fields, their up and down buttons,
    // the file choice and the file output button.
    std::vector<QWidget*> ControlGroup() {
        Ui::TouchRecorderPanel& r = page();
        return {r.NUMinctimeAdd,   r.NUMinctime,        r.PICBTNinctimeDOWN,
                r.PICBTNinctimeUP, r.TSD_PICBTNrecfile, r.RBToutfile};
    }

  private slots:
    // Qt Test calls this before each test function. It loads the application, switches to touch
    // mode and fills the state with known values so that rows and headers can be compared byte for
    // byte.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // The fixture object outlives each test, so the scripted answers and the recorded dialogs
        // are cleared here.
        popups_ = {};
        app_ = std::make_unique<korvo::app::Application>(dir_->path(), &popups_);
        QVERIFY(app_->Load());
        korvo::app::AppState& s = state();
        s.touchMode = true;
        // Native separators, because the page shows and compares the file name in that form.
        s.recorder.file = QDir::toNativeSeparators(file("touch.dat"));
        s.frame.Set(korvo::params::CommonField::MeasurementMode, 1);
        s.frame.Set(korvo::params::CommonField::SetpointUm, 2500);
        s.sensors[korvo::params::Sensor::Master].record.SetSlopeQ14(16384);
        s.sensors[korvo::params::Sensor::Master].record.SetRangeUm(12000);
        s.sensors[korvo::params::Sensor::Slave].record.SetSlopeQ14(1600);
        s.sensors[korvo::params::Sensor::Slave].record.SetRangeUm(-5);
        korvo::test::MeasurementFields m;
        // A negative value stored through an unsigned field; the expected row still shows -1234.
        m.value28Um = static_cast<std::uint32_t>(-1234);
        m.value32Um = 5678;
        m.measValueUm = -42;
        m.masterStatus = 3;
        // The largest 16-bit value; the expected row shows it unchanged as 65535.
        m.slaveStatus = 65535;
        m.masterPos = 40000;
        m.slavePos = 17;
        m.combinedPos = 2048;
        s.measurement = korvo::test::MakeMeasurementFrame(m);
        // Long enough that no tick of the page's own timer comes between the test's steps.
        Increments(60.0, 0.0);
        // Shows the three panels so that visibility checks and widget sizes reflect a laid-out
        // window.
        for (korvo::ui::PanelId id : {korvo::ui::PanelId::PANEL, korvo::ui::PanelId::TSDPANEL,
                                      korvo::ui::PanelId::TouchRecorderPanel}) {
            app_->panels().Widget(id)->show();
        }
    }

    void cleanup() {
        // Detaches the link through app_ while the application still exists; resetting app_ first
        // would leave access() with nothing to reach.
        access().Detach();
        app_.reset();
        dir_.reset();
    }

    // Starts with file output on, checks the header written at start, then checks that each tick
    // adds one row to the file at once and that stop resets the lamps, the status texts and the
    // start button.
    void recordingWritesTheTouchHeaderAndOneFlushedRowPerTick() {
        OutputOn(true);
        QCOMPARE(page().textRecFile->text(), state().recorder.file);
        Increments(58.0, 0.5);
        Start();
        QVERIFY(state().recorder.active);
        QVERIFY(recording().timer.isActive());
        // 58.0 s plus 0.5 s gives 58500 ms.
        QCOMPARE(recording().timer.interval(), 58500);
        QCOMPARE(touchStatus(), QStringLiteral("Recorder active!"));
        QVERIFY(page().LEDrecording->isVisibleTo(page().LEDrecording->parentWidget()));
        QVERIFY(tsd().LEDrecording->isVisibleTo(tsd().LEDrecording->parentWidget()));
        QStringList box = statusBox();
        QCOMPARE(box.mid(0, 3), (QStringList{QStringLiteral("RECORDER ACTIVE"),
                                             QStringLiteral("APPEND DATA ..."), QString()}));
        QVERIFY2(Matches(QStringLiteral("START-DATE: \\d\\d-\\d\\d-\\d{4}"), box.value(3)),
                 qPrintable(box.value(3)));
        QVERIFY2(Matches(QStringLiteral("START-TIME: \\d\\d:\\d\\d:\\d\\d"), box.value(4)),
                 qPrintable(box.value(4)));

        const QByteArray header = Read(file("touch.dat"));
        // The increment is written as "58.5", not as milliseconds.
        QCOMPARE(header, ExpectedHeader(header, "58.5"));
        // The measurement fields from init, in order, tab separated and ending in CRLF.
        const QByteArray row = "-1234\t5678\t-42\t3\t65535\t40000\t17\t2048\r\n";
        Tick();
        // Each row is in the file when the tick returns.
        QCOMPARE(Read(file("touch.dat")), header + row);
        QCOMPARE(statusBox().value(1), QStringLiteral("WRITE DATA..."));
        Tick();
        QCOMPARE(Read(file("touch.dat")), header + row + row);

        Stop();
        QVERIFY(!state().recorder.active);
        QVERIFY(!recording().timer.isActive());
        QCOMPARE(statusBox().mid(0, 3), (QStringList{QStringLiteral("RECORDER STOPPED"), QString(),
                                                     QStringLiteral("SAMPLES: 2")}));
        QCOMPARE(touchStatus(), QStringLiteral("Recorder stopped!"));
        QVERIFY(page().LEDrecording->isHidden());
        QVERIFY(tsd().LEDrecording->isHidden());
        QVERIFY(!page().TBTN_TSDStartRecord->isChecked());
        // Ticks after the stop write nothing.
        Tick();
        QCOMPARE(Read(file("touch.dat")), header + row + row);
    }

    // The label counts rows as they are appended, uses the singular for one, and keeps its last
    // figures after a stop.
    void theProgressLabelCountsTheRowsOfARecordingToAFile() {
        QLabel* progress = page().labelRecProgress;
        QCOMPARE(progress->accessibleName(), QStringLiteral("Recording progress"));
        OutputOn(true);
        Start();
        QVERIFY2(Matches(QStringLiteral("0 samples in 0:\\d\\d"), progress->text()),
                 qPrintable(progress->text()));
        Tick();
        QVERIFY2(Matches(QStringLiteral("1 sample in 0:\\d\\d"), progress->text()),
                 qPrintable(progress->text()));
        Tick();
        Tick();
        QVERIFY2(Matches(QStringLiteral("3 samples in 0:\\d\\d"), progress->text()),
                 qPrintable(progress->text()));
        Stop();
        // The figures of the recording stay after it.
        QVERIFY2(Matches(QStringLiteral("3 samples in 0:\\d\\d"), progress->text()),
                 qPrintable(progress->text()));
        QVERIFY(progress->isVisibleTo(page().labelRecProgress->parentWidget()));

        // Without file output nothing is recorded, and the label does not pretend otherwise.
        OutputOn(false);
        Start();
        Tick();
        QCOMPARE(progress->text(), QString());
        Stop();
    }

    // Uses the page's real timer at one second instead of calling Tick, and waits up to five
    // seconds for a row.
    void theRunningTimerAppendsRows() {
        OutputOn(true);
        Increments(1.0, 0.0);
        Start();
        QVERIFY(QTest::qWaitFor(
            [this] { return recording().writer && recording().writer->rowsAppended() >= 1; },
            5000));
        Stop();
        // Read after the stop, so the timer can no longer add a row between this count and the
        // file check.
        const qint64 rows = recording().writer->rowsAppended();
        // Nine header lines plus one CRLF per appended row, e.g. 9 + 2 = 11 after two rows.
        QCOMPARE(Read(file("touch.dat")).count("\r\n"), 9 + rows);
        QCOMPARE(statusBox().value(2), QStringLiteral("SAMPLES: %1").arg(rows));
    }

    // Without an earlier start the header at the file choice carries increment "0"; after a 30 s
    // start it carries "30".
    void anExistingFileChosenAndConfirmedGetsAHeaderAtOnce_data() {
        QTest::addColumn<bool>("startedBefore");
        QTest::addColumn<QByteArray>("increment");
        QTest::newRow("before the first start") << false << QByteArray("0");
        QTest::newRow("after a start with 30 s") << true << QByteArray("30");
    }

    // Choosing an existing file and confirming the overwrite writes a header straight away, with
    // the increment of the last start. A later start asks again and writes its own header.
    void anExistingFileChosenAndConfirmedGetsAHeaderAtOnce() {
        QFETCH(bool, startedBefore);
        QFETCH(QByteArray, increment);
        OutputOn(true);
        if (startedBefore) {
            Increments(30.0, 0.0);
            state().recorder.file = QDir::toNativeSeparators(file("first.dat"));
            Start();
            Stop();
        }
        const QString chosen = file("old.dat");
        {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me?\r\n");
        }
        // One save answer and one Yes, used up by the file choice and its overwrite question.
        popups_.saveAnswers = {chosen};
        popups_.yesNoAnswers = {true};
        Click(page().TSD_PICBTNrecfile);
        // The save dialog and the two overwrite questions have different titles and texts; the
        // start's question title has a space before "!".
        QCOMPARE(popups_.dialogs.back().title, QStringLiteral("KORVO-MS-Series Recorder-File:"));
        QCOMPARE(popups_.questions.back().title, QStringLiteral("ATTENTION!"));
        QCOMPARE(popups_.questions.back().text,
                 QStringLiteral("Output-File already exist! - Overwrite ?"));
        QCOMPARE(state().recorder.file, QDir::toNativeSeparators(chosen));
        QCOMPARE(page().textRecFile->text(), QDir::toNativeSeparators(chosen));
        const QByteArray atChoice = Read(chosen);
        QCOMPARE(atChoice, ExpectedHeader(atChoice, increment));

        // The start asks again; Yes replaces the file with a new header of its own.
        Increments(40.0, 0.5);
        // A fresh Yes, because the choice above used the one given earlier.
        popups_.yesNoAnswers = {true};
        const std::size_t asked = popups_.questions.size();
        Start();
        // Exactly one new question, so the start asked once and no more.
        QCOMPARE(popups_.questions.size(), asked + 1);
        QCOMPARE(popups_.questions.back().title, QStringLiteral("ATTENTION !"));
        QCOMPARE(popups_.questions.back().text, QStringLiteral("File already exist - overwrite ?"));
        QVERIFY(state().recorder.active);
        const QByteArray atStart = Read(chosen);
        QCOMPARE(atStart, ExpectedHeader(atStart, "40.5"));
    }

    // Neither a new name nor a No at the overwrite question may write to the chosen file.
    void aNewNameOrANoAtTheFileChoiceWritesNothing_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("new name") << false;
        QTest::newRow("existing file, No") << true;
    }

    void aNewNameOrANoAtTheFileChoiceWritesNothing() {
        QFETCH(bool, exists);
        OutputOn(true);
        const QString before = state().recorder.file;
        const QString chosen = file("chosen.dat");
        if (exists) {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me\r\n");
        }
        popups_.saveAnswers = {chosen};
        popups_.yesNoAnswers = {false};
        Click(page().TSD_PICBTNrecfile);
        // A new name raises no question; an existing file raises exactly one.
        QCOMPARE(popups_.questions.size(), std::size_t{exists ? 1U : 0U});
        // On No the previous file stays in use; a new name is taken at once, but nothing is
        // written to it.
        const QString inUse = exists ? before : QDir::toNativeSeparators(chosen);
        QCOMPARE(state().recorder.file, inUse);
        QCOMPARE(page().textRecFile->text(), inUse);
        if (exists) {
            QCOMPARE(Read(chosen), QByteArray("keep me\r\n"));
        } else {
            QVERIFY(!QFile::exists(chosen));
        }
    }

    // An existing file and a No at the start's question must leave both the file and the page as
    // they were.
    void noAtTheStartQuestionLeavesTheFileAndRecordsNothing() {
        OutputOn(true);
        {
            QFile f(file("touch.dat"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier recording\r\n");
        }
        popups_.yesNoAnswers = {false};
        // Taken before the start so that the unchanged box can be compared whole.
        const QStringList boxBefore = statusBox();
        Start();
        QVERIFY(!state().recorder.active);
        QVERIFY(!recording().timer.isActive());
        QCOMPARE(Read(file("touch.dat")), QByteArray("earlier recording\r\n"));
        // Nothing records, so neither the status box nor a lamp says so, and the start and
        // the inputs stay usable.
        QCOMPARE(statusBox(), boxBefore);
        QVERIFY(page().LEDrecording->isHidden());
        QVERIFY(page().TBTN_TSDStartRecord->isEnabled());
        QVERIFY(!page().TBTN_TSDStartRecord->isChecked());
        QVERIFY(page().TSD_PICBTNrecfile->isEnabled());
        Tick();
        QCOMPARE(Read(file("touch.dat")), QByteArray("earlier recording\r\n"));
    }

    // A whole-second field below one is raised to one; with 0.0 and 0.5 the timer runs at 1000 ms,
    // not 500.
    void incrementsBelowOneSecondStartWithOneSecond() {
        Increments(0.0, 0.5);
        Start();
        QCOMPARE(page().NUMinctime->value(), 1.0);
        QCOMPARE(recording().timer.interval(), 1000);
    }

    // With output off the page shows a placeholder name and disables the file choice; the
    // recording still runs and counts no samples.
    void withFileOutputOffTheTimerRunsAndNoFileIsMade() {
        OutputOn(false);
        QCOMPARE(page().textRecFile->text(), QStringLiteral("No output file selected"));
        QVERIFY(!page().TSD_PICBTNrecfile->isEnabled());
        Start();
        QCOMPARE(touchStatus(), QStringLiteral("Recorder active!"));
        QVERIFY(state().recorder.active);
        QVERIFY(recording().timer.isActive());
        Tick();
        Tick();
        QVERIFY(!QFile::exists(file("touch.dat")));
        Stop();
        QCOMPARE(statusBox().value(2), QStringLiteral("SAMPLES: 0"));
        QVERIFY(!QFile::exists(file("touch.dat")));
    }

    // Each row is the field before a click, the button, and the field after it; the clicks keep
    // the field within 1 to 60, e.g. 59 up gives 60 and 60 up stays at 60.
    void timeIncrementButtonsStayWithinOneToSixty_data() {
        QTest::addColumn<double>("before");
        QTest::addColumn<bool>("up");
        QTest::addColumn<double>("after");
        QTest::newRow("60 up") << 60.0 << true << 60.0;
        QTest::newRow("59 up") << 59.0 << true << 60.0;
        QTest::newRow("1 down") << 1.0 << false << 1.0;
        QTest::newRow("2 down") << 2.0 << false << 1.0;
        QTest::newRow("0 typed, up") << 0.0 << true << 1.0;
        QTest::newRow("30 down") << 30.0 << false << 29.0;
    }

    void timeIncrementButtonsStayWithinOneToSixty() {
        QFETCH(double, before);
        QFETCH(bool, up);
        QFETCH(double, after);
        page().NUMinctime->setValue(before);
        Click(up ? page().PICBTNinctimeUP : page().PICBTNinctimeDOWN);
        QCOMPARE(page().NUMinctime->value(), after);
    }

    // The main page's buttons are disabled by hand first, to check that the stop enables them
    // again.
    void aRecordingHoldsItsInputsUntilItStops() {
        OutputOn(true);
        Ui::PANEL& m = app_->panels().PANEL();
        // Buttons on the main panel that the stop must leave enabled.
        const std::vector<QWidget*> mainButtons{m.BTNVideo, m.BTNRun, m.ButtonTeach, m.ButtonReset};
        for (QWidget* w : mainButtons) {
            w->setEnabled(false);
        }
        Start();
        for (QWidget* w : ControlGroup()) {
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        }
        QVERIFY(!page().TBTN_TSDStartRecord->isEnabled());
        Stop();
        for (QWidget* w : ControlGroup()) {
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        }
        for (QWidget* w : mainButtons) {
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        }
        QVERIFY(page().TBTN_TSDStartRecord->isEnabled());
    }

    // One good row, then the file is swapped for a folder under the running recording. The failed
    // row is counted apart from the written ones, the recording goes on, and the stop reports both
    // counts.
    void lostRowsAreNotCountedAndNamedAtTheStop() {
        OutputOn(true);
        Start();
        Tick();
        // The file is replaced by a folder under the running recording.
        QVERIFY(QFile::remove(file("touch.dat")));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("touch.dat")));
        Tick();
        QCOMPARE(recording().writer->rowsAppended(), qint64{1});
        QCOMPARE(recording().writer->rowsFailed(), qint64{1});
        QVERIFY2(touchStatus().startsWith(QStringLiteral("Recorder: row not written to ")),
                 qPrintable(touchStatus()));
        QVERIFY(state().recorder.active);
        Stop();
        QCOMPARE(statusBox().value(2), QStringLiteral("SAMPLES: 1, rows not written: 1"));
        QCOMPARE(touchStatus(),
                 QStringLiteral("Recorder stopped! SAMPLES: 1, rows not written: 1"));
    }

    // A file size limit at the file's current size makes every later append fail. Two failures
    // leave the recording running; the third ends it and reports all three.
    void threeLostRowsInARowEndTheRecording() {
        OutputOn(true);
        Start();
        Tick();
        // Size after the header and one row, so the limit allows no more.
        const auto size = static_cast<rlim_t>(QFileInfo(file("touch.dat")).size());
        {
            // The limit holds only in this block; the checks below run after it is lifted.
            korvo::testing::FileSizeLimit full(size);
            Tick();
            Tick();
            QVERIFY(state().recorder.active);
            Tick();
        }
        QVERIFY(!state().recorder.active);
        QVERIFY(!recording().timer.isActive());
        QCOMPARE(statusBox().value(0), QStringLiteral("RECORDER STOPPED"));
        QCOMPARE(statusBox().value(2), QStringLiteral("SAMPLES: 1, rows not written: 3"));
        QCOMPARE(touchStatus(),
                 QStringLiteral("Recorder stopped: write failed! SAMPLES: 1, rows not written: 3"));
        QVERIFY(page().TBTN_TSDStartRecord->isEnabled());
        QVERIFY(page().LEDrecording->isHidden());
        const QByteArray bytes = Read(file("touch.dat"));
        // The header's nine lines and the single row written before the limit.
        QCOMPARE(bytes.count("\r\n"), 9 + 1);
    }

    // Each row gives the cause and the expected start of the status text, with %1 later filled in
    // with the recorder file.
    void aFileThatCannotTakeTheHeaderIsReportedAndNothingStarts_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("textStart");
        QTest::newRow("a folder stands at the name")
            << true << QStringLiteral("Recorder: cannot write to %1: it is a folder");
        QTest::newRow("the disk is full")
            << false << QStringLiteral("Recorder: cannot write to %1!");
    }

    // When the start cannot write the header, the status line says why, the recording does not
    // start and the controls stay usable.
    void aFileThatCannotTakeTheHeaderIsReportedAndNothingStarts() {
        QFETCH(bool, folder);
        QFETCH(QString, textStart);
        OutputOn(true);
        if (folder) {
            QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("touch.dat")));
            Start();
        } else {
            // A zero limit makes the header write fail; it is lifted when the else block ends.
            korvo::testing::FileSizeLimit full(0);
            Start();
        }
        QVERIFY2(touchStatus().startsWith(textStart.arg(state().recorder.file)),
                 qPrintable(touchStatus()));
        QVERIFY(!state().recorder.active);
        QVERIFY(!recording().timer.isActive());
        QVERIFY(page().TBTN_TSDStartRecord->isEnabled());
        QVERIFY(page().RBToutfile->isEnabled());
        // The folder stays where it was; when the disk is full, no file is expected at the name.
        QCOMPARE(QFileInfo(file("touch.dat")).isDir(), folder);
        QCOMPARE(QFileInfo::exists(file("touch.dat")), folder);
    }

    // An overwrite confirmed at the file choice with a zero size limit must report the failed
    // header write, and no file may remain at the chosen name.
    void aHeaderThatCannotBeWrittenAtTheFileChoiceIsReported() {
        OutputOn(true);
        const QString chosen = file("old.dat");
        {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        popups_.saveAnswers = {chosen};
        popups_.yesNoAnswers = {true};
        {
            korvo::testing::FileSizeLimit full(0);
            Click(page().TSD_PICBTNrecfile);
        }
        QCOMPARE(
            touchStatus(),
            QStringLiteral("Recorder: cannot write to %1!").arg(QDir::toNativeSeparators(chosen)));
        // The existing empty file is expected to be gone after the failed header write.
        QVERIFY(!QFile::exists(chosen));
    }

    // One row for each of the two buttons on the touch main page.
    void sendAndGetPressesLeaveTheTimerRunning_data() {
        QTest::addColumn<bool>("send");
        QTest::newRow("Send") << true;
        QTest::newRow("Get") << false;
    }

    void sendAndGetPressesLeaveTheTimerRunning() {
        QFETCH(bool, send);
        OutputOn(false);
        Start();
        QVERIFY(recording().timer.isActive());
        QPushButton* button = send ? tsd().BTNSend : tsd().BTNGet;
        button->setEnabled(true);
        // A press only, so the check below sees the state while the button is down.
        QTest::mousePress(button, Qt::LeftButton);
        // The recording goes on: its rows do not use the link.
        QVERIFY(recording().timer.isActive());
        QVERIFY(state().recorder.active);
        // The release is outside the button, so the press ends without a click and no exchange
        // runs.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
    }

    // A touch recording blocks the main page's start and file choice, and the main stop leaves it
    // running. A recording held by the main page likewise blocks the touch start and file choice,
    // and the touch stop leaves it running.
    void oneRecordingAtATimeBesideTheMainPage() {
        OutputOn(true);
        Start();
        QVERIFY(state().recorder.active);
        Ui::RecorderPanel& mainPage = app_->panels().RecorderPanel();
        mainPage.CBTNStartRecord->setEnabled(true);
        // Enabled by hand so that the click reaches the handler instead of being ignored by a
        // disabled button.
        Click(mainPage.CBTNStartRecord);
        QCOMPARE(app_->panels().PANEL().statusLine->text(),
                 QStringLiteral("Recorder: a recording runs already!"));
        // Nor can the main page choose another file, or delete this one, meanwhile.
        popups_.saveAnswers = {file("touch.dat")};
        popups_.yesNoAnswers = {true};
        mainPage.PICBTNrecfile->setEnabled(true);
        Click(mainPage.PICBTNrecfile);
        // No save dialog has opened in this test, so an empty list shows that the main file choice
        // stopped before asking.
        QVERIFY(popups_.dialogs.empty());
        QCOMPARE(app_->panels().PANEL().statusLine->text(),
                 QStringLiteral("Recorder: a recording runs already!"));
        QVERIFY(QFile::exists(file("touch.dat")));
        // The main page's stop ends its own recording only.
        Click(mainPage.PICBTNStopRecord);
        QVERIFY(state().recorder.active);
        QVERIFY(recording().timer.isActive());
        Tick();
        QCOMPARE(recording().writer->rowsAppended(), qint64{1});
        Stop();
        QVERIFY(!state().recorder.active);

        // The other way round: while the main page holds the recorder, the touch start refuses.
        state().recorder.active = true;
        QVERIFY(QFile::remove(file("touch.dat")));
        Start();
        QCOMPARE(touchStatus(), QStringLiteral("Recorder: a recording runs already!"));
        QVERIFY(!recording().timer.isActive());
        QVERIFY(!QFile::exists(file("touch.dat")));
        QVERIFY(!page().TBTN_TSDStartRecord->isChecked());
        QVERIFY(page().TSD_PICBTNrecfile->isEnabled());
        popups_.saveAnswers = {file("other.dat")};
        Click(page().TSD_PICBTNrecfile);
        QVERIFY(popups_.dialogs.empty());
        // The file stays as it was, because the touch file choice was refused.
        QCOMPARE(state().recorder.file, QDir::toNativeSeparators(file("touch.dat")));
        Stop();
        // The flag set by hand above must still be set after the touch stop.
        QVERIFY2(state().recorder.active, "the touch stop ended the main page's recording");
    }

    // Every button and spin box on the page must be at least 34 wide and 34 high; all offenders
    // are named in one failure.
    void everyOperableControlIsLargeEnoughForAFinger() {
        QStringList small;
        for (QWidget* w : app_->panels()
                              .Widget(korvo::ui::PanelId::TouchRecorderPanel)
                              ->findChildren<QWidget*>()) {
            const bool operable =
                qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w);
            if (operable && (w->width() < 34 || w->height() < 34)) {
                small << w->objectName();
            }
        }
        QVERIFY2(small.isEmpty(), qPrintable(small.join(QStringLiteral(", "))));
    }

    // For each page button, every accessibility action except setting focus must cause that
    // button's effect. The state is reset before each action, so only the action can have caused
    // the change.
    void everyControlReactsToTheAccessibilityLayer() {
        Ui::TouchRecorderPanel& r = page();
        // A button, the setup that puts the page back into a state without the effect, and the
        // check for the effect.
        struct Case {
            QAbstractButton* button;
            std::function<void()> before;
            std::function<bool()> happened;
        };
        const std::vector<Case> cases{
            {r.PICBTNinctimeUP, [&r] { r.NUMinctime->setValue(5.0); },
             [&r] { return r.NUMinctime->value() == 6.0; }},
            {r.PICBTNinctimeDOWN, [&r] { r.NUMinctime->setValue(5.0); },
             [&r] { return r.NUMinctime->value() == 4.0; }},
            {r.RBToutfile, [&r] { r.textRecFile->clear(); },
             [&r] { return !r.textRecFile->text().isEmpty(); }},
            {r.TSD_PICBTNrecfile,
             [this, &r] {
                 // Enabled by hand and the file name cleared, so that only the choice can set it
                 // to chosen.dat.
                 r.TSD_PICBTNrecfile->setEnabled(true);
                 state().recorder.file.clear();
                 popups_.saveAnswers = {file("chosen.dat")};
             },
             [this] {
                 return state().recorder.file == QDir::toNativeSeparators(file("chosen.dat"));
             }},
            {r.TBTN_TSDStartRecord,
             [this, &r] {
                 // A stop through the handler, click then commit, so that an earlier action's
                 // recording is not still running. File output is then turned off, so the start
                 // needs no file.
                 korvo::app::CC_PICBTN_TSDStopRecord(context(), korvo::ui::kEventLeftClick);
                 korvo::app::CC_PICBTN_TSDStopRecord(context(), korvo::ui::kEventCommit);
                 r.RBToutfile->setChecked(false);
             },
             [this] { return state().recorder.active && recording().timer.isActive(); }},
            {r.PICBTN_TSDStopRecord,
             [this] {
                 // A start through the handler, click then commit, so that there is a recording
                 // for the stop action to end.
                 korvo::app::CC_TBTN_TSDStartRecord(context(), korvo::ui::kEventLeftClick);
                 korvo::app::CC_TBTN_TSDStartRecord(context(), korvo::ui::kEventCommit);
             },
             [this] { return !state().recorder.active && !recording().timer.isActive(); }},
        };
        int worked = 0;
        for (const Case& c : cases) {
            QVERIFY2(korvo::ui::IsBound(c.button), qPrintable(c.button->objectName()));
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.button);
            QVERIFY(iface && iface->actionInterface());
            for (const QString& action : iface->actionInterface()->actionNames()) {
                // Setting focus changes nothing the cases check for.
                if (action == QAccessibleActionInterface::setFocusAction()) {
                    continue;
                }
                c.before();
                // The effect must be absent before the action; otherwise a pass would not show
                // that the action did anything.
                QVERIFY2(!c.happened(),
                         qPrintable(c.button->objectName() + QLatin1Char(' ') + action));
                iface->actionInterface()->doAction(action);
                // Up to three seconds, because the action may reach the handler through the event
                // loop and not at once.
                QVERIFY2(QTest::qWaitFor(c.happened, 3000),
                         qPrintable(c.button->objectName() + QLatin1Char(' ') + action));
                ++worked;
            }
        }
        // At least one action must have worked per case, so no button had only the focus action.
        QVERIFY(worked >= static_cast<int>(cases.size()));
    }
};

QTEST_MAIN(TouchRecorderTest)
#include "touch_recorder_test.moc"
