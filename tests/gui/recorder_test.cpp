// The main window's recorder page on the real widgets against korvo-sim: the recorder file of a
// recording byte for byte, the end after the number of samples or at STOP, the overwrite
// question, unwritable files, the duration displays and the service code.
#include "app/handlers/recorder_page.h"
#include "file_size_limit.h"
#include "shell_fixture.h"
#include "ui_CalibPanel.h"
#include "ui_PANEL.h"
#include "ui_RecorderPanel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <sys/stat.h>

using korvo::test::RunningApp;
using korvo::test::SimProcess;

class RecorderTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    // Path of a file inside the test's temporary folder.
    QString file(const char* name) const { return QDir(dir_->path()).filePath(name); }

    // Writes the settings before the app reads them. It does not wait for the start-up check, so
    // tests that need no sensor use it alone with WindowSettings.
    bool StartApp(const korvo::params::AppSettings& settings) {
        return korvo::test::WriteSettings(dir_->path(), settings) && app_.Start(dir_->path());
    }
    // The simulator listens on a free TCP port.
    // recordingWritesHeaderColumnsAndRowsThenStopsAfterTheSamples expects every frame of a
    // transfer to be the same as the last, which it relies on this start giving. The app is ready
    // only after its start-up check.
    bool StartOverTcp() {
        return sim_.Start({"--still", "--tcp", "127.0.0.1:0"}) &&
               StartApp(korvo::test::TcpSettings(sim_.tcpPort())) && app_.startup.Ready();
    }

    Ui::RecorderPanel& page() { return app_.panels().RecorderPanel(); }
    korvo::app::AppContext& context() { return app_.app->context(); }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // START runs the measurement transfer inside its callback until the recording ends; what a
    // test does meanwhile runs from this timer, inside that loop, until `step` says it is done.
    void WhileRecording(std::function<bool()> step) {
        // The timer belongs to the test object, so it outlives the blocking START click. It polls
        // every 10 ms, and once step returns true it stops and is deleted later by the event loop.
        // A step that returns false keeps polling.
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [timer, step = std::move(step)] {
            if (step()) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }

    // Sets the sample count and time increment the recording reads when START is clicked.
    void Plan(int samples, double increment) {
        page().NEDITRecSamples->setValue(samples);
        page().NEDITRecTime->setValue(increment);
    }

    // Gives an empty array when the file cannot be opened, so comparisons fail with a visible
    // difference.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // One expected recorder line: eight tab-separated values in the order of the column titles,
    // ended by CRLF and encoded as Latin-1. The first two are cast to qint32 so they print as
    // signed numbers.
    static QByteArray Row(const korvo::measure::MeasurementFrame& m) {
        return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\r\n")
            .arg(static_cast<qint32>(m.Value28Um()))
            .arg(static_cast<qint32>(m.Value32Um()))
            .arg(m.MeasValueUm())
            .arg(m.MasterStatus())
            .arg(m.SlaveStatus())
            .arg(m.MasterPos())
            .arg(m.SlavePos())
            .arg(m.CombinedPos())
            .toLatin1();
    }

  private slots:
    void init() { QVERIFY(BeginRun()); }

    void cleanup() { EndRun(); }

    void recordingWritesHeaderColumnsAndRowsThenStopsAfterTheSamples() {
        QVERIFY(StartOverTcp());
        auto& s = app_.state();
        s.recorder.file = file("rec.dat");
        Plan(3, 0.05);
        bool dimmedWhileRecording = false;
        // On the first tick with both the recording active and the transfer running, the step
        // notes whether START is dimmed and then ends.
        WhileRecording([&] {
            if (s.recorder.active &&
                app_.context().access.transferState() == korvo::measure::TransferState::Running) {
                dimmedWhileRecording = !page().CBTNStartRecord->isEnabled();
                return true;
            }
            return false;
        });
        // Returns when the last row is in and the transfer the recording began has ended.
        Click(page().CBTNStartRecord);
        QVERIFY(dimmedWhileRecording);
        QVERIFY(!s.recorder.active);
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Stopped);
        // The start-up check fetches no measured values: these came from the recording's transfer.
        QCOMPARE(s.measurement.MasterPos(), 1800);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Recorder stopped! SAMPLES: 3"));
        QVERIFY(page().CBTNStartRecord->isEnabled());

        const QByteArray bytes = Read(file("rec.dat"));
        const QList<QByteArray> lines = bytes.split('\n');
        // Date and time depend on the clock, so they are matched by pattern, and the actual lines
        // are reused in the expected bytes.
        QVERIFY(QRegularExpression(QStringLiteral("^Date:\t\\d\\d-\\d\\d-\\d{4}\r$"))
                    .match(QString::fromLatin1(lines.value(0)))
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^Time:\t\\d\\d:\\d\\d:\\d\\d\r$"))
                    .match(QString::fromLatin1(lines.value(1)))
                    .hasMatch());
        // The setpoint is written only when the measurement mode field is 1; otherwise it is
        // written as 0.
        const qint64 setpoint =
            s.frame.Get(korvo::params::CommonField::MeasurementMode) == 1
                ? static_cast<qint32>(s.frame.Get(korvo::params::CommonField::SetpointUm))
                : 0;
        // Splitting on '\n' leaves each line's '\r' in place, so adding '\n' back restores the
        // original bytes.
        QByteArray expected = lines.value(0) + "\n" + lines.value(1) + "\n";
        expected += "Time-Increment[s]:\t0.05\r\n"
                    "Number of Samples:\t3\r\n"
                    "Setpoint-Value [\xB5m]:\t" +
                    QByteArray::number(setpoint) + "\r\n";
        expected += "Slope-MA [\xB5m/pix]:\t" +
                    QByteArray::number(s.sensors[korvo::params::Sensor::Master].record.SlopeQ14() /
                                       1024.0) +
                    "\r\n";
        expected +=
            "Slope-SL [\xB5m/pix]:\t" +
            QByteArray::number(s.sensors[korvo::params::Sensor::Slave].record.SlopeQ14() / 1024.0) +
            "\r\n";
        expected += "Range-Master [\xB5m]:\t" +
                    QByteArray::number(s.sensors[korvo::params::Sensor::Master].record.RangeUm()) +
                    "\r\nRange-Slave [\xB5m]:\t" +
                    QByteArray::number(s.sensors[korvo::params::Sensor::Slave].record.RangeUm()) +
                    "\r\n";
        expected += "MA[\xB5m]\tSL[\xB5m]\tVAL[\xB5m]\tMA-E\tSL-E\tMA-PIX\tSL-PIX\tVAL-PIX\r\n";
        // The object rests: every frame of the transfer, and so every row, is the last one.
        const QByteArray row = Row(s.measurement);
        // Three samples planned, so three identical rows.
        expected += row + row + row;
        QCOMPARE(bytes, expected);

        // Nothing follows once the samples are in.
        QTest::qWait(200);
        // After 200 ms more, the file must be unchanged.
        QCOMPARE(Read(file("rec.dat")), expected);
    }

    void progressLabelCountsTheRowsWhileRecording() {
        QVERIFY(StartOverTcp());
        auto& s = app_.state();
        s.recorder.file = file("progress.dat");
        QLabel* progress = page().labelRecProgress;
        // The label's accessible name is part of what the test checks.
        QCOMPARE(progress->accessibleName(), QStringLiteral("Recording progress"));
        Plan(4, 0.05);
        auto& recording = korvo::app::RecordingOf(context());
        QStringList seen;
        // Each tick, the label has to match the writer's row count at that moment. For example,
        // one row must read "1 sample in 0:SS", and the pattern allows both "sample" and
        // "samples". A mismatch is recorded, and the step ends after two rows.
        WhileRecording([&] {
            if (!s.recorder.active || !recording.writer) {
                return false;
            }
            // What the label says must be the rows in the file at that moment.
            const QString expected =
                QStringLiteral("^%1 samples? in 0:\\d\\d$").arg(recording.writer->rowsAppended());
            if (!QRegularExpression(expected).match(progress->text()).hasMatch()) {
                seen << QStringLiteral("wrong: ") + progress->text();
            }
            seen << progress->text();
            return recording.writer->rowsAppended() >= 2;
        });
        Click(page().CBTNStartRecord);
        QVERIFY(!seen.isEmpty());
        QVERIFY2(!seen.join('|').contains(QStringLiteral("wrong")), qPrintable(seen.join('|')));
        // At the end the label shows all 4 samples.
        QVERIFY2(QRegularExpression(QStringLiteral("^4 samples in 0:\\d\\d$"))
                     .match(progress->text())
                     .hasMatch(),
                 qPrintable(progress->text()));
        QCOMPARE(app_.mainStatus(), QStringLiteral("Recorder stopped! SAMPLES: 4"));
    }

    void stopButtonEndsTheRecordingEarly() {
        QVERIFY(StartOverTcp());
        auto& s = app_.state();
        s.recorder.file = file("stop.dat");
        // 1000 samples at 0.02 s cannot finish during the test, so only STOP can end the
        // recording, which the step clicks after three rows.
        Plan(1000, 0.02);
        auto& recording = korvo::app::RecordingOf(context());
        WhileRecording([&] {
            if (recording.writer && recording.writer->rowsAppended() >= 3) {
                Click(page().PICBTNStopRecord);
                return true;
            }
            return false;
        });
        Click(page().CBTNStartRecord);
        QVERIFY(!s.recorder.active);
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Stopped);
        const qint64 rows = recording.writer->rowsAppended();
        QVERIFY(rows < 1000);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Recorder stopped! SAMPLES: %1").arg(rows));
        QTest::qWait(150);
        const QByteArray bytes = Read(file("stop.dat"));
        // The file holds ten header lines (date, time, increment, samples, setpoint, two slopes,
        // two ranges and the column titles) plus one line per row. Reading after 150 ms shows
        // nothing was added after STOP.
        QCOMPARE(bytes.count("\r\n"), 10 + rows);
        QVERIFY(page().CBTNStartRecord->isEnabled());
        QVERIFY(app_.panels().PANEL().BTNRun->isEnabled());
    }

    void fileChoiceAsksBeforeOverwriting_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("yes");
        QTest::newRow("existing, No keeps it") << true << false;
        QTest::newRow("existing, Yes deletes it") << true << true;
        QTest::newRow("new name") << false << false;
    }

    void fileChoiceAsksBeforeOverwriting() {
        QFETCH(bool, exists);
        QFETCH(bool, yes);
        QVERIFY(StartOverTcp());
        const QString before = app_.state().recorder.file;
        const QString chosen = file("old.dat");
        if (exists) {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me\r\n");
        }
        // Scripted answers for the stubbed popups: one yes/no reply and the file name the save
        // dialog returns.
        app_.popups.yesNoAnswers = {yes};
        app_.popups.saveAnswers = {chosen};
        Click(page().PICBTNrecfile);

        // dialogs.back() is the save dialog the click just opened; its title, default name, filter
        // and button text are checked.
        const auto& spec = app_.popups.dialogs.back();
        QCOMPARE(spec.title, QStringLiteral("KORVO-MS-Series Recorder-File:"));
        QCOMPARE(spec.defaultName, QStringLiteral("RECORD.DAT"));
        QCOMPARE(spec.filter, QStringLiteral("*.dat"));
        QCOMPARE(spec.confirmLabel, QStringLiteral("OK"));
        // The overwrite question comes only when the chosen file already exists.
        if (exists) {
            QCOMPARE(app_.popups.questions.size(), size_t{1});
            QCOMPARE(app_.popups.questions[0].title, QStringLiteral("ATTENTION!"));
            QCOMPARE(app_.popups.questions[0].text,
                     QStringLiteral("Output-File already exist! - Overwrite ?"));
        } else {
            QVERIFY(app_.popups.questions.empty());
        }
        // "No" keeps both the file and the previous choice.
        if (exists && !yes) {
            QCOMPARE(Read(chosen), QByteArray("keep me\r\n"));
            QCOMPARE(app_.state().recorder.file, before);
            QCOMPARE(page().textRecFile->text(), before);
        } else {
            // Deleted (or never there), and nothing is written before a start.
            QVERIFY(!QFile::exists(chosen));
            // The name is stored and shown with native separators.
            QCOMPARE(app_.state().recorder.file, QDir::toNativeSeparators(chosen));
            QCOMPARE(page().textRecFile->text(), QDir::toNativeSeparators(chosen));
        }
    }

    void unwritableFilesAreReported() {
        QVERIFY(StartOverTcp());
        auto& s = app_.state();
        // A folder where the file should be: the header cannot be written, nothing starts.
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("taken.dat")));
        s.recorder.file = file("taken.dat");
        Plan(5, 0.02);
        Click(page().CBTNStartRecord);
        QVERIFY(!s.recorder.active);
        // No recording starts, and the status names the path it could not write.
        QVERIFY(app_.mainStatus().startsWith(QStringLiteral("Recorder: cannot write to ")));

        // The file vanishes under a running recording: rows that fail are reported, not counted.
        s.recorder.file = file("gone.dat");
        Plan(1000, 0.02);
        auto& recording = korvo::app::RecordingOf(context());
        qint64 rowsBeforeLoss = -1;
        // On the first active tick, the file is replaced by a folder and the rows written so far
        // are noted. Once two rows have failed, the step clicks STOP.
        WhileRecording([&] {
            if (!s.recorder.active) {
                return false;
            }
            if (rowsBeforeLoss < 0) {
                QFile::remove(file("gone.dat"));
                QDir(dir_->path()).mkdir(QStringLiteral("gone.dat"));
                rowsBeforeLoss = recording.writer->rowsAppended();
                return false;
            }
            if (recording.writer->rowsFailed() < 2) {
                return false;
            }
            Click(page().PICBTNStopRecord);
            return true;
        });
        Click(page().CBTNStartRecord);
        QVERIFY(recording.writer->rowsFailed() >= 2);
        // Failed rows are not counted, so the appended count stays where the file was lost.
        QCOMPARE(recording.writer->rowsAppended(), rowsBeforeLoss);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Recorder stopped! SAMPLES: %1, rows not "
                                                   "written: %2")
                                        .arg(rowsBeforeLoss)
                                        .arg(recording.writer->rowsFailed()));
    }

    void whatIsNoRegularFileIsNeitherChosenNorWritten() {
        // No simulator is needed: the FIFO is refused before anything is sent.
        QVERIFY(StartApp(korvo::test::WindowSettings()));
        auto& s = app_.state();
        const QString pipe = file("pipe.dat");
        // mkfifo creates a named pipe, which is not a regular file.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        const QString refused = QStringLiteral("Recorder: cannot write to %1: it is a FIFO (named "
                                               "pipe), not a regular file!")
                                    .arg(pipe);
        const QString before = s.recorder.file;
        app_.popups.saveAnswers = {pipe};
        // A "yes" is ready, yet no question may be asked: the refusal comes before the overwrite
        // question.
        app_.popups.yesNoAnswers = {true};
        Click(page().PICBTNrecfile);
        QVERIFY(app_.popups.questions.empty());
        QCOMPARE(s.recorder.file, before);
        QCOMPARE(app_.mainStatus(), refused);

        // Named some other way (an earlier choice, since replaced): START refuses it too.
        s.recorder.file = pipe;
        Plan(3, 0.02);
        Click(page().CBTNStartRecord);
        QVERIFY(!s.recorder.active);
        QCOMPARE(app_.mainStatus(), refused);
        // lstat shows the pipe is still there and still a FIFO, so nothing replaced it.
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &st) == 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void aFullDiskEndsTheRecordingAfterThreeFailedRowsInARow() {
        QVERIFY(StartOverTcp());
        auto& s = app_.state();
        s.recorder.file = file("full.dat");
        Plan(1000, 0.02);
        auto& recording = korvo::app::RecordingOf(context());
        // The disk fills after two rows and stays full; the recording has to end by itself.
        std::unique_ptr<korvo::testing::FileSizeLimit> full;
        WhileRecording([&] {
            if (recording.writer && recording.writer->rowsAppended() >= 2) {
                // Made once, when two rows are in, from the file's size at that moment; returning
                // true stops the step so no second limit is made.
                full = std::make_unique<korvo::testing::FileSizeLimit>(
                    static_cast<rlim_t>(QFileInfo(file("full.dat")).size()));
                return true;
            }
            return false;
        });
        Click(page().CBTNStartRecord);
        // The limit is lifted as soon as the click returns, before the file is read.
        full.reset();
        QVERIFY(!s.recorder.active);
        QCOMPARE(app_.context().access.transferState(), korvo::measure::TransferState::Stopped);
        const qint64 rows = recording.writer->rowsAppended();
        // Exactly three failures: the recording ends by itself at the third failed row in a row.
        QCOMPARE(recording.writer->rowsFailed(), qint64{3});
        QCOMPARE(app_.mainStatus(),
                 QStringLiteral("Recorder stopped: write failed! SAMPLES: %1, rows not written: 3")
                     .arg(rows));
        // The rows written before stay whole.
        const QByteArray bytes = Read(file("full.dat"));
        // Only whole rows are in the file, and it ends on a line end.
        QCOMPARE(bytes.count("\r\n"), 10 + rows);
        QVERIFY(bytes.endsWith("\r\n"));
        QVERIFY(page().CBTNStartRecord->isEnabled());
    }

    void durationDisplaysFollowTheEdits_data() {
        QTest::addColumn<int>("samples");
        QTest::addColumn<double>("increment");
        QTest::addColumn<bool>("editSamples");
        // shown is days, hours, minutes and seconds. For example, 100 × 36.5 s = 3650 s = 0 d 1 h
        // 0 min 50 s. Likewise 65535 × 3599 s = 235860465 s = 2729 d 20 h 47 min 45 s.
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("100 x 36.5 s") << 100 << 36.5 << false << QList<int>{0, 1, 0, 50};
        QTest::newRow("100 x 36.5 s, samples edited")
            << 100 << 36.5 << true << QList<int>{0, 1, 0, 50};
        QTest::newRow("65535 x 3599 s") << 65535 << 3599.0 << false << QList<int>{2729, 20, 47, 45};
        // In these two rows the preset 9s stay, so those inputs leave the displays as they were.
        QTest::newRow("32000 samples unchanged") << 32000 << 1.0 << true << QList<int>{9, 9, 9, 9};
        QTest::newRow("3600 s unchanged") << 10 << 3600.0 << false << QList<int>{9, 9, 9, 9};
    }

    void durationDisplaysFollowTheEdits() {
        QFETCH(int, samples);
        QFETCH(double, increment);
        QFETCH(bool, editSamples);
        QFETCH(QList<int>, shown);
        QVERIFY(StartApp(korvo::test::WindowSettings()));
        QSpinBox* displays[] = {page().numDurationDays, page().numDurationHours,
                                page().numDurationMinutes, page().numDurationSeconds};
        // Presetting 9 shows which displays the handler actually wrote.
        for (QSpinBox* d : displays) {
            d->setValue(9);
        }
        Plan(samples, increment);
        if (editSamples) {
            // The change handlers are called directly rather than through an edit event.
            korvo::app::CC_NEDITRecSamples(context(), 2);
        } else {
            korvo::app::CC_NEDITRecTime(context(), 2);
        }
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(displays[i]->value(), shown[i]);
        }
    }

    void serviceCodeRevealsTheXFlashButtons() {
        auto settings = korvo::test::WindowSettings();
        // The service code comes from the settings and is entered through the recorder's time
        // increment field.
        settings.serviceCode = 4711;
        QVERIFY(StartApp(settings));
        Ui::CalibPanel& calib = app_.panels().CalibPanel();
        QVERIFY(calib.BTNWriteCalibXF->isHidden());
        // The default code is no longer the key.
        page().NEDITRecTime->setValue(6284.0);
        korvo::app::CC_NEDITRecTime(context(), 2);
        QVERIFY(calib.BTNWriteCalibXF->isHidden());
        QVERIFY(calib.BTNReadCalibXF->isHidden());
        page().NEDITRecTime->setValue(4711.0);
        korvo::app::CC_NEDITRecTime(context(), 2);
        // Both XF buttons appear, while switchWriteTables stays hidden.
        QVERIFY(!calib.BTNWriteCalibXF->isHidden());
        QVERIFY(!calib.BTNReadCalibXF->isHidden());
        QVERIFY(calib.switchWriteTables->isHidden());
    }
};

QTEST_MAIN(RecorderTest)
#include "recorder_test.moc"
