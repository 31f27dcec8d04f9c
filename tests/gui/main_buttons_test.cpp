// The main window's buttons on the real widgets against korvo-sim: send and get with RAM,
// EEPROM and file, teach and reset, the source radio buttons, requests kept while the link is
// busy, help boxes and the connection dialog.
#include "shell_fixture.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_Para0Panel.h"
#include "ui_TSDPANEL.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

using korvo::test::RunningApp;
using korvo::test::SimProcess;

// Drives the main window's SEND, GET, TEACH, RESET, source radio buttons, help labels and
// connection dialog with simulated mouse and key input while korvo-sim answers over TCP or a
// pseudo-terminal. Each test starts the sim with its own arguments, writes settings that point the
// app at it, starts the app and waits for start-up to report ready, then compares status lines,
// widget states and the requests the sim logged. MarkRequests records how long the log already is,
// so requestsSinceStart returns only later requests; call it after start-up and before the action
// being checked. Answers for save, load and yes/no popups are queued on app_.popups before the
// click that uses them.
class MainButtonsTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    // The sim writes its log here, in the run's directory; LoggedRequests and AnyOverlap both read
    // this path.
    QString logFile() const { return QDir(dir_->path()).filePath(QStringLiteral("sim.log")); }
    QString file(const char* name) const { return QDir(dir_->path()).filePath(name); }

    // Port 0 is passed and the port really used is read back from sim_.tcpPort(). The && chain
    // stops at the first step that fails, and the test then fails through its QVERIFY.
    bool StartOverTcp(QStringList simArgs = {}) {
        simArgs << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:0");
        return sim_.Start(simArgs, logFile()) &&
               korvo::test::WriteSettings(dir_->path(), korvo::test::TcpSettings(sim_.tcpPort())) &&
               app_.Start(dir_->path()) && app_.startup.Ready();
    }

    // Same chain as StartOverTcp, but the settings name the sim's pseudo-terminal path as a serial
    // device, which the baud rate test needs.
    bool StartOverPty(QStringList simArgs = {}) {
        simArgs << QStringLiteral("--pty");
        return sim_.Start(simArgs, logFile()) &&
               korvo::test::WriteSettings(dir_->path(),
                                          korvo::test::SerialDeviceSettings(sim_.ptyPath())) &&
               app_.Start(dir_->path()) && app_.startup.Ready();
    }

    Ui::PANEL& main() { return app_.panels().PANEL(); }
    // The PARA0 page's upper tolerance is the value the send, get and file tests write and read
    // back.
    QDoubleSpinBox* upperTolerance() { return app_.panels().Para0Panel().NUMToleranceUP; }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Right clicks are what open and close the help labels.
    void RightClick(QWidget* w) { QTest::mouseClick(w, Qt::RightButton); }
    // Skips the first startRequests_ entries so requests from start-up are left out; with
    // startRequests_ at 0 the whole log comes back.
    QStringList requestsSinceStart() {
        return korvo::test::LoggedRequests(logFile()).mid(startRequests_);
    }
    void MarkRequests() { startRequests_ = korvo::test::LoggedRequests(logFile()).size(); }

    // Reset in init so one test's mark never carries into the next.
    qsizetype startRequests_ = 0;

  private slots:
    void init() {
        QVERIFY(BeginRun());
        startRequests_ = 0;
    }

    void cleanup() { EndRun(); }

    // Each row pairs the source with the first two requests the sim must log: RAM expects order 1
    // then order 2, EEPROM order 3 then order 4, all with param 0.
    void sendAndGetRoundTripThroughRamAndEeprom_data() {
        QTest::addColumn<bool>("eeprom");
        QTest::addColumn<QString>("sendOrder");
        QTest::addColumn<QString>("getOrder");
        QTest::newRow("RAM") << false << "order=1 param=0"
                             << "order=2 param=0";
        QTest::newRow("EEPROM") << true << "order=3 param=0"
                                << "order=4 param=0";
    }

    // Sends 1.234, sets 2.5 locally, then gets; seeing 1.234 again shows the get replaced the
    // local value with the one stored by the send.
    void sendAndGetRoundTripThroughRamAndEeprom() {
        QFETCH(bool, eeprom);
        QFETCH(QString, sendOrder);
        QFETCH(QString, getOrder);
        QVERIFY(StartOverTcp());
        // RAM is already chosen after start-up, so only the EEPROM row needs a click.
        if (eeprom) {
            Click(main().RBTEeprom);
            QVERIFY(main().RBTEeprom->isChecked());
            QVERIFY(!main().RBTRam->isChecked());
        }
        // Marked after the source choice, so only the send and the get are compared below.
        MarkRequests();
        upperTolerance()->setValue(1.234);
        Click(main().BTNSend);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Transmission successful - Line Ok!"));
        upperTolerance()->setValue(2.5);
        Click(main().BTNGet);
        QCOMPARE(upperTolerance()->value(), 1.234);
        // The get may end with either text, so only the prefixes are checked.
        QVERIFY(app_.mainStatus().startsWith(QStringLiteral("Parameter-frame received!")) ||
                app_.mainStatus().startsWith(QStringLiteral("Transmission successful")));
        const QStringList requests = requestsSinceStart();
        // QList::value returns an empty string past the end, so a short log fails the check
        // instead of reading out of range; the message lists what was logged.
        QVERIFY2(requests.value(0) == sendOrder && requests.value(1) == getOrder,
                 qPrintable(requests.join(", ")));
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    // With File as source, SEND goes through the save dialog: a new name is written, an existing
    // one asks first, and a null answer fails; the sim must see none of it.
    void sendToFileAsksBeforeOverwriting() {
        QVERIFY(StartOverTcp());
        Click(main().RBTFile);
        QCOMPARE(app_.state().parameterSource, korvo::params::ParameterSource::File);
        MarkRequests();
        upperTolerance()->setValue(3.25);

        // A new file is written without a question, and the status line stays as it was.
        app_.popups.saveAnswers = {file("set")};
        Click(main().BTNSend);
        QVERIFY(QFile::exists(file("set.ini")));
        QCOMPARE(app_.mainStatus(), QStringLiteral("Transmit..."));
        QVERIFY(app_.popups.questions.empty());
        // The last dialog spec the app handed to the popups holds the title, default name and
        // filter it asked with.
        const auto& spec = app_.popups.dialogs.back();
        QCOMPARE(spec.title, QStringLiteral("KORVO-MASTER/SLAVE-Series Parameter File"));
        QCOMPARE(spec.defaultName, QStringLiteral("KORVO-PARA-MS.ini"));
        QCOMPARE(spec.filter, QStringLiteral("*.ini"));

        // set.ini now exists, so the question comes, and No keeps the file and reports that
        // nothing was saved.
        app_.popups.saveAnswers = {file("set.ini")};
        app_.popups.yesNoAnswers = {false};
        Click(main().BTNSend);
        QCOMPARE(app_.popups.questions.back().title, QStringLiteral("ATTENTION!"));
        QCOMPARE(app_.popups.questions.back().text,
                 QStringLiteral("Parameter-File already exists - overwrite ?"));
        QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter not saved to file!"));

        app_.popups.saveAnswers = {file("set.ini")};
        // The same question answered Yes overwrites the file.
        app_.popups.yesNoAnswers = {true};
        Click(main().BTNSend);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter saved to file!"));

        // A null QString as the save answer ends in the failure status.
        app_.popups.saveAnswers = {QString()};
        Click(main().BTNSend);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter saving to file failed!"));
        // Nothing of it went to the sensor.
        QVERIFY(requestsSinceStart().isEmpty());
    }

    // Two ways a save cannot be written: a directory under the chosen name, and a new name below a
    // regular file.
    void saveThatCannotBeWrittenSaysSoAndKeepsTheOldFile() {
        QVERIFY(StartOverTcp());
        Click(main().RBTFile);
        // A folder where the file would go: the overwrite is confirmed but cannot happen.
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("taken.ini")));
        app_.popups.saveAnswers = {file("taken.ini")};
        app_.popups.yesNoAnswers = {true};
        Click(main().BTNSend);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter saving to file failed!"));
        // The directory is still a directory, so the failed save replaced nothing.
        QVERIFY(QFileInfo(file("taken.ini")).isDir());
        // A new name below something that is not a folder cannot be written either.
        QFile plain(file("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // plain is a regular file, so plain/sub.ini cannot be created below it.
        app_.popups.saveAnswers = {file("plain/sub.ini")};
        Click(main().BTNSend);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter saving to file failed!"));
    }

    // Saves 4.5 to good.ini, writes garbled bytes to bad.ini, then loads: the good file brings
    // back 4.5, while the bad file, a missing file and a null answer each leave the frame as it
    // was and log no request.
    void getFromFileShowsTheFileAndRefusesBadOnes() {
        QVERIFY(StartOverTcp());
        Click(main().RBTFile);
        upperTolerance()->setValue(4.5);
        app_.popups.saveAnswers = {file("good.ini")};
        Click(main().BTNSend);
        QVERIFY(QFile::exists(file("good.ini")));
        QFile bad(file("bad.ini"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("\x01\x02 this is no INI text\n[PARA0\n");
        bad.close();
        // Marked after the save, so only the loads are checked against the log.
        MarkRequests();

        upperTolerance()->setValue(1.0);
        app_.popups.loadAnswers = {file("good.ini")};
        Click(main().BTNGet);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter read from file!"));
        QCOMPARE(upperTolerance()->value(), 4.5);
        // The load dialog's title is not the save dialog's title checked in
        // sendToFileAsksBeforeOverwriting.
        QCOMPARE(app_.popups.dialogs.back().title,
                 QStringLiteral("KORVO-MASTER/SLAVE Series-Parameter-File"));

        // Taken before the failing loads; each of the three must leave state().frame equal to it.
        const auto before = app_.state().frame;
        for (const QString& path : {file("bad.ini"), file("missing.ini"), QString()}) {
            app_.popups.loadAnswers = {path};
            Click(main().BTNGet);
            QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter not read from file!"));
            QVERIFY(app_.state().frame == before);
        }
        QVERIFY(requestsSinceStart().isEmpty());
    }

    // A hand-edited file with a UTF-8 byte order mark, CRLF line ends and one line that is neither
    // section nor item still loads, and the skipped line is counted in the status.
    void fileEditedByHandIsReadAndWhatIsNoFileIsNotWritten() {
        QVERIFY(StartOverTcp());
        Click(main().RBTFile);
        QFile edited(file("edited.ini"));
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write("\xEF\xBB\xBF[PARA0]\r\nmy notes for line 3\r\num-Upper-Tolerance = 2750\r\n");
        edited.close();
        app_.popups.loadAnswers = {file("edited.ini")};
        Click(main().BTNGet);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter read from file! (1 line skipped)"));
        // The file's 2750 shows as 2.75 on the page, a factor of 1000 between file and spin box.
        QCOMPARE(upperTolerance()->value(), 2.75);

        // A FIFO where the file would go is neither asked about nor replaced.
        QVERIFY(::mkfifo(QFile::encodeName(file("pipe.ini")).constData(), 0600) == 0);
        app_.popups.saveAnswers = {file("pipe.ini")};
        app_.popups.yesNoAnswers = {true};
        Click(main().BTNSend);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Parameter saving to file failed!"));
        QVERIFY(app_.popups.questions.empty());
        // lstat looks at the entry itself, so the check proves the path is still the FIFO after
        // the failed save.
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(file("pipe.ini")).constData(), &st) == 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // TEACH acts on press and on release: the press shows the activation on the main and touch
    // status lines, the release sends and reports Ok. RESET is a plain click, and the log must
    // then hold exactly orders 6 and 11.
    void teachAndResetSendTheirOrders() {
        QVERIFY(StartOverTcp());
        MarkRequests();
        QTest::mousePress(main().ButtonTeach, Qt::LeftButton);
        QCOMPARE(app_.mainStatus(), QStringLiteral("TEACH-IN activated ..."));
        QCOMPARE(app_.panels().TSDPANEL().statusLine->text(),
                 QStringLiteral("TEACH-IN activated ..."));
        QTest::mouseRelease(main().ButtonTeach, Qt::LeftButton);
        QCOMPARE(app_.mainStatus(), QStringLiteral("TEACH new setpoint value ... -> Ok!"));
        // After the release no Teach request is left waiting in the link's request list.
        QVERIFY(!app_.context().access.requests().Pending(korvo::link::Request::Teach));

        Click(main().ButtonReset);
        QCOMPARE(app_.mainStatus(), QStringLiteral("RESET analog/digital output ... -> Ok!"));
        QCOMPARE(requestsSinceStart(), QStringList({"order=6 param=0", "order=11 param=0"}));
    }

    void teachWithoutAnswerReportsTheTimeout() {
        // Order 6 is the one TEACH logs in teachAndResetSendTheirOrders; silencing it leaves the
        // app with its timeout text.
        QVERIFY(StartOverTcp({QStringLiteral("--silent-order"), QStringLiteral("6")}));
        Click(main().ButtonTeach);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Teach-Error:Timeout TCP-Server-error!"));
    }

    // The touch operator sees only the touch status line: what SEND and GET tell the main
    // one reaches it too, answered or not.
    void sendAndGetFromTheTouchLayoutTellTheTouchStatusLine_data() {
        // simArgs silence order 1 or 2 for the no-answer rows, send picks the touch SEND or GET
        // button, and text is what both status lines must show.
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("send");
        QTest::addColumn<QString>("text");
        QTest::newRow("send") << QStringList{} << true
                              << QStringLiteral("Transmission successful - Line Ok!");
        QTest::newRow("send, no answer") << QStringList{"--silent-order", "1"} << true
                                         << QStringLiteral("Transmission error [SEND]!");
        QTest::newRow("get") << QStringList{} << false
                             << QStringLiteral("Parameter-frame received! - Line Ok!");
        QTest::newRow("get, no answer")
            << QStringList{"--silent-order", "2"} << false << QStringLiteral("Timeout-RS-232...");
    }

    void sendAndGetFromTheTouchLayoutTellTheTouchStatusLine() {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, send);
        QFETCH(QString, text);
        QVERIFY(StartOverTcp(simArgs));
        // The touch layout is switched on through the main window's toggle.
        Click(main().TOGGBTNtouchpanel);
        QVERIFY(app_.state().touchMode);
        Ui::TSDPANEL& t = app_.panels().TSDPANEL();
        QPushButton* button = send ? t.BTNSend : t.BTNGet;
        // Press and release are split so GET's waiting text can be checked between them.
        QTest::mousePress(button, Qt::LeftButton);
        if (!send) {
            QCOMPARE(t.statusLine->text(), QStringLiteral("Waiting for parameter-frame ..."));
        }
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(app_.mainStatus(), text);
        QCOMPARE(t.statusLine->text(), text);
    }

    // The three sources act as one group that falls back to RAM when the checked one is cleared,
    // and the touch panel's buttons follow the main ones.
    void radioButtonsKeepOneSourceChosen() {
        QVERIFY(StartOverTcp());
        // Clicking RAM while it is on leaves RAM on.
        Click(main().RBTRam);
        QVERIFY(main().RBTRam->isChecked());
        QCOMPARE(app_.state().parameterSource, korvo::params::ParameterSource::Ram);
        // EEPROM on, then cleared: RAM again.
        Click(main().RBTEeprom);
        QVERIFY(app_.panels().TSDPANEL().RBTEeprom->isChecked());
        Click(main().RBTEeprom);
        QVERIFY(!main().RBTEeprom->isChecked());
        QVERIFY(main().RBTRam->isChecked());
        QVERIFY(app_.panels().TSDPANEL().RBTRam->isChecked());
        QCOMPARE(app_.state().parameterSource, korvo::params::ParameterSource::Ram);
        // File off again selects RAM.
        Click(main().RBTFile);
        // Checking File clears RAM; clicking File again unchecks it and RAM comes back.
        QVERIFY(!main().RBTRam->isChecked());
        Click(main().RBTFile);
        QVERIFY(main().RBTRam->isChecked());
        QCOMPARE(app_.state().parameterSource, korvo::params::ParameterSource::Ram);
    }

    // The send is clicked from a timer while the delayed get is outstanding; it must be held and
    // sent after the get, so the log shows order 2 first and order 1 last, with no overlap.
    void sendPressedDuringAGetIsKeptAndDoneAfterIt() {
        // The get's reply comes late, so the send is pressed while the link waits.
        QVERIFY(StartOverTcp({QStringLiteral("--delay-ms"), QStringLiteral("400"),
                              QStringLiteral("--delay-order"), QStringLiteral("2")}));
        MarkRequests();
        // Fires 100 ms in, inside the 400 ms the sim holds its reply to order 2.
        QTimer::singleShot(100, this, [this] { Click(main().BTNSend); });
        Click(main().BTNGet);
        // Right after the get, the send is either still pending or already logged; both are
        // accepted.
        QVERIFY(app_.context().access.requests().Pending(korvo::link::Request::Send) ||
                requestsSinceStart().contains("order=1 param=0"));
        // Waits up to 3000 ms for the held send to reach the sim.
        QTRY_VERIFY_WITH_TIMEOUT(requestsSinceStart().contains("order=1 param=0"), 3000);
        const QStringList requests = requestsSinceStart();
        QCOMPARE(requests.value(0), QStringLiteral("order=2 param=0"));
        QCOMPARE(requests.last(), QStringLiteral("order=1 param=0"));
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
        QTRY_COMPARE(app_.mainStatus(), QStringLiteral("Transmission successful - Line Ok!"));
        // Once sent, no Send request is left pending.
        QVERIFY(!app_.context().access.requests().Pending(korvo::link::Request::Send));
    }

    // Right clicks toggle a help label beside a button, placed from that button's geometry; the
    // video graphs use HelpText2 instead of HelpText1.
    void helpTextsToggleBesideTheirButtons() {
        QVERIFY(StartOverTcp());
        QLabel* help = main().HelpText1;
        QVERIFY(!help->isVisible());
        RightClick(main().BTNRun);
        QVERIFY(help->isVisible());
        QVERIFY(help->text().startsWith(QStringLiteral("START-BUTTON:\nStart the continuous")));
        const QRect run = main().BTNRun->geometry();
        // RUN's help sits 10 px right of the button and 20 px above its top; QRect::right() is
        // left + width - 1, hence the extra 1.
        QCOMPARE(help->pos(), QPoint(run.right() + 1 + 10, run.top() - 20));
        RightClick(main().BTNRun);
        QVERIFY(!help->isVisible());

        // Another button's help replaces the text instead of hiding the box.
        RightClick(main().BTNSend);
        // SEND's help is shown first, so TEACH's right click lands on a box already visible.
        RightClick(main().ButtonTeach);
        QVERIFY(help->isVisible());
        QVERIFY(help->text().startsWith(QStringLiteral("TEACH-BUTTON:")));
        const QRect teach = main().ButtonTeach->geometry();
        // TEACH's help goes 200 px left of the button instead of to its right.
        QCOMPARE(help->pos(), QPoint(teach.left() - 200, teach.top() - 20));
        // A click on the box hides it.
        Click(help);
        QVERIFY(!help->isVisible());

        // The video graphs use the graph box.
        main().GRAPHVideoMaster->show();
        RightClick(main().GRAPHVideoMaster);
        QVERIFY(main().HelpText2->isVisible());
        QVERIFY(main().HelpText2->text().startsWith(QStringLiteral("VIDEO-GRAPH-MASTER:")));
        RightClick(main().GRAPHVideoMaster);
        QVERIFY(!main().HelpText2->isVisible());
        // Near the window's lower edge the box moves up so that all of it can be read.
        main().GRAPHVideoSlave->show();
        RightClick(main().GRAPHVideoSlave);
        QVERIFY(main().HelpText2->text().startsWith(QStringLiteral("VIDEO-GRAPH-SLAVE:")));
        const QRect box = main().HelpText2->geometry();
        // The whole box must lie inside the main window and stay 60 px right of the graph's left
        // edge.
        QVERIFY(app_.panels().Widget(korvo::ui::PanelId::PANEL)->rect().contains(box));
        QCOMPARE(box.left(), main().GRAPHVideoSlave->geometry().left() + 60);
    }

    // Opening the dialog checks the toggle and dims Accept; Discard puts back the values in place
    // when the dialog opened, closes it and unchecks the toggle.
    void connectToggleOpensDialogAndDiscardRestoresThePort() {
        QVERIFY(StartOverTcp());
        auto& c = app_.panels().ConnectPanel();
        QWidget* dialog = app_.panels().Widget(korvo::ui::PanelId::ConnectPanel);
        // Port 3 is set before opening, so it is what Discard must restore after 7 is chosen.
        c.NUMrs232comport->setValue(3);
        Click(main().TOGGBTNConnect);
        QVERIFY(dialog->isVisible());
        QVERIFY(main().TOGGBTNConnect->isChecked());
        QVERIFY(!c.CBTNAcceptComSetting->isEnabled());
        QVERIFY(c.CBTNDiscardComSetting->isEnabled());
        // Pressing the toggle while the dialog is open changes nothing.
        Click(main().TOGGBTNConnect);
        QVERIFY(main().TOGGBTNConnect->isChecked());
        QVERIFY(dialog->isVisible());

        c.NUMrs232comport->setValue(7);
        c.DROPBaudRate->setCurrentIndex(1);
        Click(c.CBTNDiscardComSetting);
        QCOMPARE(c.NUMrs232comport->value(), 3);
        // The baud selector returns to index 4 although index 1 was chosen.
        QCOMPARE(c.DROPBaudRate->currentIndex(), 4);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!main().TOGGBTNConnect->isChecked());
    }

    // Disconnect dims SEND and STOP and writes to the dialog's status box; Try to connect
    // reconnects over TCP, puts the expected device line in the main status and enables Accept,
    // which closes the dialog and leaves a settings file.
    void disconnectThenTryToConnectOverTcpAndAccept() {
        QVERIFY(StartOverTcp());
        auto& c = app_.panels().ConnectPanel();
        Click(main().TOGGBTNConnect);
        Click(c.CBTNDisconnect);
        QCOMPARE(app_.mainStatus(), QStringLiteral("SENSOR DISCONNECTED!"));
        QVERIFY(!main().BTNSend->isEnabled());
        QVERIFY(!main().BTNStop->isEnabled());
        QVERIFY(c.statusBox->toPlainText().endsWith(QStringLiteral("SENSOR DISCONNECTED!")));

        Click(c.CBTNTryToConnect);
        QCOMPARE(app_.mainStatus(), QStringLiteral("KORVO-DX-8-HUB7-3Q.V4   2014-10-17"));
        QVERIFY(c.statusBox->toPlainText().contains(QStringLiteral("TRY TO CONNECT! ...")));
        QVERIFY(c.statusBox->toPlainText().contains(
            QStringLiteral("TCP-server-connect successfully!")));
        QVERIFY(main().BTNSend->isEnabled());
        QVERIFY(c.CBTNAcceptComSetting->isEnabled());

        Click(c.CBTNAcceptComSetting);
        QVERIFY(!app_.panels().Widget(korvo::ui::PanelId::ConnectPanel)->isVisible());
        QVERIFY(!main().TOGGBTNConnect->isChecked());
        QVERIFY(QFile::exists(korvo::test::SettingsFile(dir_->path())));
    }

    // Link type 0 with a device path that does not exist: the attempt fails, Accept stays dim and
    // SEND keeps the state it had.
    void tryToConnectToANonexistentDeviceDimsAccept() {
        QVERIFY(StartOverTcp());
        auto& c = app_.panels().ConnectPanel();
        Click(main().TOGGBTNConnect);
        c.DROPlinkType->setCurrentIndex(0);
        c.serialDevice->setCurrentText(QStringLiteral("/dev/korvo-none"));
        // Recorded before the attempt so the failed try can be shown to leave SEND unchanged.
        const bool sendUsable = main().BTNSend->isEnabled();
        Click(c.CBTNTryToConnect);
        QCOMPARE(app_.mainStatus(), QStringLiteral("No serial port found"));
        QVERIFY(!c.CBTNAcceptComSetting->isEnabled());
        QCOMPARE(main().BTNSend->isEnabled(), sendUsable);
    }

    // Over the pty, choosing baud index 2 and pressing Change logs order 190 with param 2, reopens
    // the port and stores 2 in linkSettings; a GET afterwards shows the line still answers.
    void baudChangeSendsOrder190AndReopensThePort() {
        QVERIFY(StartOverPty());
        auto& c = app_.panels().ConnectPanel();
        Click(main().TOGGBTNConnect);
        MarkRequests();
        c.DROPBaudRate->setCurrentIndex(2);
        // Press and release are split so the in-progress status can be checked before the request
        // is made.
        QTest::mousePress(c.CBTNChangeBaudRate, Qt::LeftButton);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Try to change baudrate..."));
        QTest::mouseRelease(c.CBTNChangeBaudRate, Qt::LeftButton);
        QCOMPARE(requestsSinceStart().value(0), QStringLiteral("order=190 param=2"));
        QVERIFY(c.statusBox->toPlainText().contains(QStringLiteral("Baudrate-change OK!")));
        QCOMPARE(app_.mainStatus(), QStringLiteral("RS232 open-com-port: successful!"));
        QCOMPARE(app_.state().linkSettings.baudIndex, 2);
        // The line still works at the new rate.
        Click(main().BTNGet);
        QVERIFY(requestsSinceStart().contains(QStringLiteral("order=2 param=0")));
    }
};

// Creates the application object and runs every private slot of MainButtonsTest with init and
// cleanup around each.
QTEST_MAIN(MainButtonsTest)
#include "main_buttons_test.moc"
