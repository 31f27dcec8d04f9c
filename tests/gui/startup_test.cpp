// Start-up, device check on the panels, close and the settings file, against korvo-sim over
// TCP and over a pseudo-terminal.
#include "shell_fixture.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"
#include "ui_CalibPanel.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_Para1Panel.h"
#include "ui_Para2Panel.h"
#include "ui_RecorderPanel.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchConnectPanel.h"
#include "ui_TouchGraphPanel.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using korvo::test::RunningApp;
using korvo::test::SimProcess;

// Qt Test runs each private slot as one test, and the fixture's init and cleanup give every test
// its own scratch program folder, simulator and application. Most tests call StartSimAndApp, which
// starts korvo-sim, writes a settings file naming its TCP port or pseudo-terminal, and then starts
// the application. Tests that need other settings start the simulator themselves, then write or
// hand-craft the settings file before app_.Start, since the port is only known once the simulator
// runs. Results are read from the panels' widgets, the scripted popups, the simulator's request
// log and the settings file the application saves on close.
class StartupTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    // Same path as simLogFile, so tests that start the simulator directly pass the log that
    // LoggedRequests and the fixture read.
    QString logFile() const { return QDir(dir_->path()).filePath(QStringLiteral("sim.log")); }

    // The simulated pair accepted over TCP, or a serial device that is not there.
    bool StartWithOrWithoutSensor(bool withSensor) {
        // With a sensor, the start counts only if the pair was accepted, not merely if the
        // application loaded.
        if (withSensor) {
            return StartSimAndApp({}) && app_.startup.Ready();
        }
        // Without a sensor, the settings name a serial device that does not exist, so the link
        // stays unopened and only a successful load and start are required.
        return korvo::test::WriteSettings(dir_->path(), korvo::test::SerialDeviceSettings(
                                                            QStringLiteral("/dev/korvo-none"))) &&
               app_.Start(dir_->path());
    }

    // True only when all three link buttons, send, get and teach, are enabled; the tests use it to
    // tell whether the panel left the link usable.
    bool LinkButtonsUsable() {
        auto& m = app_.panels().PANEL();
        return m.BTNSend->isEnabled() && m.BTNGet->isEnabled() && m.ButtonTeach->isEnabled();
    }

    // Looks up the top-level widget of a panel through the panel set, for visibility and geometry
    // checks.
    QWidget* Panel(korvo::ui::PanelId id) { return app_.panels().Widget(id); }

  private slots:
    // Runs before every test function; QVERIFY fails the test at once if the temporary folder
    // could not be made.
    void init() { QVERIFY(BeginRun()); }

    // Runs after every test function, also after a failed one, and releases the application before
    // the simulator and the folder.
    void cleanup() { EndRun(); }

    // The default simulator over TCP is accepted: main and parameter pages shown, connection page
    // hidden, firmware line in the status, no popup.
    void acceptedPairOverTcpShowsFirmwareAndLeavesDialogClosed() {
        QVERIFY(StartSimAndApp({}));
        QVERIFY(app_.startup.Ready());
        QWidget* main = Panel(korvo::ui::PanelId::PANEL);
        QVERIFY(main->isVisible());
        QCOMPARE(main->windowTitle(), QStringLiteral("KORVO-DX-Master-Slave-Series CONTROL-PANEL"));
        QVERIFY(Panel(korvo::ui::PanelId::Para0Panel)->isVisible());
        QVERIFY(!Panel(korvo::ui::PanelId::ConnectPanel)->isVisible());
        // Designation, point, version token, three blanks, the third token.
        QCOMPARE(app_.mainStatus(), QStringLiteral("KORVO-DX-8-HUB7-3Q.V4   2014-10-17"));
        QVERIFY(LinkButtonsUsable());
        QVERIFY(app_.popups.messages.empty());
        // Echo, firmware, hardware, records, then the parameter set from RAM.
        const QStringList requests = korvo::test::LoggedRequests(logFile());
        // Only the first five requests are compared, in order, so later traffic does not matter;
        // on a mismatch QVERIFY2 prints the whole logged list.
        QVERIFY2(requests.mid(0, 5) ==
                     QStringList({"order=5 param=0", "order=7 param=0", "order=10 param=0",
                                  "order=24 param=2", "order=2 param=0"}),
                 qPrintable(requests.join(", ")));
    }

    void acceptedPairOverPseudoTerminal() {
        QVERIFY(StartSimAndApp({}, true));
        QVERIFY(app_.startup.Ready());
        // Over a pseudo-terminal, the port indicator's tooltip carries the device path the
        // simulator reported at start.
        QCOMPARE(app_.panels().PANEL().comPortIndicator->toolTip(), sim_.ptyPath());
        QVERIFY(LinkButtonsUsable());
        QVERIFY(!Panel(korvo::ui::PanelId::ConnectPanel)->isVisible());
    }

    // A simulator that never answers ends in DeviceRefused with TIMEOUT!; the elapsed time is only
    // printed, not asserted.
    void silentSensorTimesOutAndOpensTheDialog() {
        QElapsedTimer t;
        t.start();
        QVERIFY(StartSimAndApp({QStringLiteral("--silent")}, true));
        QCOMPARE(app_.startup.outcome, korvo::app::StartupOutcome::DeviceRefused);
        QCOMPARE(app_.startup.Reason(), std::string("TIMEOUT!"));
        QCOMPARE(app_.mainStatus(), QStringLiteral("TIMEOUT!"));
        QVERIFY(Panel(korvo::ui::PanelId::ConnectPanel)->isVisible());
        // The accept button of the connection page stays disabled after the time-out.
        QVERIFY(!app_.panels().ConnectPanel().CBTNAcceptComSetting->isEnabled());
        QVERIFY(!LinkButtonsUsable());
        // Only the echo went out.
        QCOMPARE(korvo::test::LoggedRequests(logFile()), QStringList{"order=5 param=0"});
        // The time-out text also reaches the connection page's status box, not only the main
        // status line.
        QVERIFY(app_.panels().ConnectPanel().statusBox->toPlainText().contains("TIMEOUT!"));
        qInfo("start-up without answer took %lld ms", static_cast<long long>(t.elapsed()));
    }

    // No simulator runs; a missing device gives LinkNotOpened, a different outcome from a refused
    // device, and no request is sent.
    void missingSerialDeviceReportsOpenErrorWithoutCheck() {
        QVERIFY(korvo::test::WriteSettings(
            dir_->path(), korvo::test::SerialDeviceSettings(QStringLiteral("/dev/korvo-none"))));
        QVERIFY(app_.Start(dir_->path()));
        QCOMPARE(app_.startup.outcome, korvo::app::StartupOutcome::LinkNotOpened);
        QCOMPARE(app_.startup.Reason(), std::string("No serial port found"));
        QCOMPARE(app_.mainStatus(), QStringLiteral("No serial port found"));
        QVERIFY(Panel(korvo::ui::PanelId::ConnectPanel)->isVisible());
        // The connect toggle is checked, matching the connection page that opened on its own.
        QVERIFY(app_.panels().PANEL().TOGGBTNConnect->isChecked());
    }

    // One row per refused device: simulator arguments, expected popup text, the status-box line,
    // and whether the link buttons stay usable; the RPN tool row is the only one that keeps them
    // usable.
    void refusedDevices_data() {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("buttonsUsable");
        QTest::newRow("other DX model")
            << QStringList{"--firmware", "KORVO-DX-4-ABC.V4.05 X Y"}
            << "Incompatible hardware detected!\nPlease use KORVO-DX-Rivev software!"
            << "Please use KORVO-DX-Rivev software!" << false;
        QTest::newRow("QF family") << QStringList{"--firmware", "KORVO-QF-2.V1.00 A B"}
                                   << "Incompatible hardware detected!\nPlease use "
                                      "KORVO-QF-Rivev software!"
                                   << "Please use KORVO-QF-Rivev software!" << false;
        QTest::newRow("RPN tool") << QStringList{"--firmware", "RPN12.V4.1 A B"}
                                  << "Halvex RPN-TOOL firmware-version detected!\nPlease use "
                                     "RPN-TOOL-V4.x software!"
                                  << "Please use RPN-TOOL-V4.x software!" << true;
        QTest::newRow("Veltora") << QStringList{"--firmware", "VELTORA-9.V2.0 A B"}
                                 << "Incompatible hardware detected!\nPlease use "
                                    "VELTORA-Rivev software version!"
                                 << "Please use VELTORA-Rivev software version!" << false;
        // Versions are given as integers: 399 and 410 are refused here while 400 is accepted by
        // firmware400IsAcceptedWithVideoModeSelectorsDimmed.
        QTest::newRow("firmware 3.99")
            << QStringList{"--fw-version", "399"}
            << "Incompatible firmware detected!\nPlease use KORVO-DX-MS-Rivev software Ver. "
               "3.xx !"
            << "Please use KORVO-DX-MS-Rivev Ver. 3.xx !" << false;
        QTest::newRow("firmware 4.10")
            << QStringList{"--fw-version", "410"}
            << "Incompatible or newer firmware detected!\nPlease use KORVO-DX-MS-Rivev "
               "software newer than V4.0 !"
            << "Please use KORVO-DX-MS-Rivev software newer than V4.0 !" << false;
    }

    // Runs once per row above; each QFETCH needs the same type as its addColumn.
    void refusedDevices() {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, popup);
        QFETCH(QString, status);
        QFETCH(bool, buttonsUsable);
        QVERIFY(StartSimAndApp(simArgs));
        QCOMPARE(app_.startup.outcome, korvo::app::StartupOutcome::DeviceRefused);
        // Exactly one popup is expected, so a second message for the same refusal fails the row.
        QCOMPARE(app_.popups.messages.size(), std::size_t{1});
        QCOMPARE(app_.popups.messages[0].title, QStringLiteral("Attention !!!"));
        QCOMPARE(app_.popups.messages[0].text, popup);
        // Checks for containment, since the status box holds other text too, and prints the whole
        // box on failure.
        QVERIFY2(app_.panels().ConnectPanel().statusBox->toPlainText().contains(status),
                 qPrintable(app_.panels().ConnectPanel().statusBox->toPlainText()));
        QCOMPARE(LinkButtonsUsable(), buttonsUsable);
        QVERIFY(Panel(korvo::ui::PanelId::ConnectPanel)->isVisible());
        QVERIFY(!app_.panels().ConnectPanel().CBTNAcceptComSetting->isEnabled());
    }

    // Firmware 400 passes the version check, but both video threshold mode selectors are disabled.
    void firmware400IsAcceptedWithVideoModeSelectorsDimmed() {
        QVERIFY(StartSimAndApp({QStringLiteral("--fw-version"), QStringLiteral("400")}));
        QVERIFY(app_.startup.Ready());
        QVERIFY(!app_.panels().Para1Panel().DROPvthdmodeA->isEnabled());
        QVERIFY(!app_.panels().Para2Panel().DROPvthdmodeB->isEnabled());
    }

    // The device family's texts fill the calibration page header, its resolution line with the
    // micro sign, and the operation-mode ring.
    void familyTextsReachTheCalibrationPage() {
        QVERIFY(StartSimAndApp({}));
        const QString info = app_.panels().CalibPanel().TBOXCalibration->toPlainText();
        QVERIFY2(info.startsWith(QStringLiteral("- - -  KORVO-DX-8-HUB7-3Q  - - -")),
                 qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("res = +/- 2.0 \u00B5m")), qPrintable(info));
        QCOMPARE(app_.panels().Para1Panel().ringOperationModeA->itemText(1),
                 QStringLiteral("HIGH GAIN"));
    }

    // Geometry and zoom changed in the running panel are written on close, read back straight from
    // the file, and then applied by a second start on the same folder.
    void closingSavesSettingsThatTheNextStartRestores() {
        QVERIFY(StartSimAndApp({}));
        QWidget* main = Panel(korvo::ui::PanelId::PANEL);
        main->setGeometry(40, 60, 800, 560);
        QTest::mouseClick(app_.panels().PANEL().TOGGBTNZoom, Qt::LeftButton);
        QVERIFY(app_.state().zoom);
        // close() returns true only if the close was accepted, and the accepted close is what
        // writes the settings file.
        QVERIFY(main->close());

        const auto saved =
            korvo::params::LoadSettings(korvo::test::SettingsFile(dir_->path()).toStdString());
        QVERIFY(saved.read());
        QCOMPARE(saved.settings.commType, korvo::base::CommType::Tcp);
        QCOMPARE(saved.settings.tcpPort, std::to_string(sim_.tcpPort()));
        QCOMPARE(saved.settings.ipAddress, std::string("127.0.0.1"));
        QVERIFY(saved.settings.zoom);
        QVERIFY(!saved.settings.panelMax);
        QCOMPARE(saved.settings.panelWidth, 800);
        QCOMPARE(saved.settings.panelHeight, 560);
        QCOMPARE(saved.settings.panelX, 40);
        QCOMPARE(saved.settings.panelY, 60);

        // The first application is destroyed before the second starts; the simulator keeps
        // running, so the saved port is still valid.
        app_.app.reset();
        QVERIFY(app_.Start(dir_->path()));
        QVERIFY(app_.startup.Ready());
        QCOMPARE(Panel(korvo::ui::PanelId::PANEL)->geometry(), QRect(40, 60, 800, 560));
        QVERIFY(app_.panels().PANEL().TOGGBTNZoom->isChecked());
        // The saved zoom state is restored to both zoom toggles, the main panel's and the touch
        // graph page's.
        QVERIFY(app_.panels().TouchGraphPanel().TOGGBTNZoom->isChecked());
        QCOMPARE(app_.panels().ConnectPanel().StringPortNumber->text(),
                 QString::number(sim_.tcpPort()));
        // Index 1 is what the link-type dropdown shows for the TCP settings saved above.
        QCOMPARE(app_.panels().ConnectPanel().DROPlinkType->currentIndex(), 1);
    }

    // The simulator runs first because the hand-written file must contain its port.
    void settingsWithBadLinesAreReadAndKeptBeforeTheFirstSave() {
        QVERIFY(sim_.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}, logFile()));
        const QString settings = korvo::test::SettingsFile(dir_->path());
        const QString backup = settings + QStringLiteral(".bak");
        // Edited by hand: a byte-order mark, a note, NUL bytes; the address and port are good.
        const QByteArray old = "\xEF\xBB\xBF[CONNECTION]\r\nCOMM TYPE = 1\r\nRS232 PORT = 7\r\n"
                               "IP ADDRESS = 127.0.0.1\r\nPORT NUMBER = " +
                               QByteArray::number(sim_.tcpPort()) + "\r\nthe sensor on line 3\r\n" +
                               QByteArray("\0\0\r\n", 4) +
                               "[APPLICATION]\r\nZoom button-state = 1\r\n";
        // Written as raw bytes, so the byte-order mark, CRLF endings and NUL bytes reach the file
        // unchanged.
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();

        QVERIFY(app_.Start(dir_->path()));
        QVERIFY(app_.startup.Ready());
        // Of the nine lines, only the free-text note and the NUL line are skipped, hence 2; the
        // byte-order mark does not hide the first section header.
        const QString note = QStringLiteral(
            "DX-MS-Rivev.ini: 2 lines skipped - kept as DX-MS-Rivev.ini.bak before it is "
            "overwritten");
        QCOMPARE(app_.mainStatus(), note);
        QCOMPARE(app_.panels().TSDPANEL().statusLine->text(), note);
        QVERIFY(app_.panels().ConnectPanel().statusBox->toPlainText().contains(note));
        // Good lines around the bad ones still take effect: COM port 7 and the zoom state.
        QCOMPARE(app_.panels().ConnectPanel().NUMrs232comport->value(), 7);
        QVERIFY(app_.panels().PANEL().TOGGBTNZoom->isChecked());
        // Reading does not create the backup; it appears only when the file is overwritten on
        // close.
        QVERIFY(!QFile::exists(backup));

        QVERIFY(Panel(korvo::ui::PanelId::PANEL)->close());
        QFile kept(backup);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The backup is byte-identical to the hand-written file, NULs and byte-order mark
        // included.
        QCOMPARE(kept.readAll(), old);
        const auto saved = korvo::params::LoadSettings(settings.toStdString());
        QVERIFY(saved.read());
        // The file written on close has no lines to skip.
        QVERIFY(saved.skipped.empty());
        QCOMPARE(saved.settings.ipAddress, std::string("127.0.0.1"));
        QCOMPARE(saved.settings.tcpPort, std::to_string(sim_.tcpPort()));
        QCOMPARE(saved.settings.comPort, 7);
        QVERIFY(saved.settings.zoom);

        // Read whole the next time: nothing to say, and the kept copy stays the old file.
        app_.app.reset();
        QVERIFY(app_.Start(dir_->path()));
        // A clean read reports nothing, so the status no longer carries the note.
        QVERIFY(app_.mainStatus() != note);
        QVERIFY(Panel(korvo::ui::PanelId::PANEL)->close());
        // Rewinds the still-open handle, so the second read shows the backup was not replaced by
        // the clean file on the second close.
        QVERIFY(kept.seek(0));
        QCOMPARE(kept.readAll(), old);
    }

    // No settings file and no simulator: the start values go into the connection and recorder
    // fields whatever the default port does.
    void missingSettingsFileLeavesStartValuesInTheFields() {
        // No settings file: COM 1 at 115200; whatever /dev/ttyS0 does here, the fields say so.
        QVERIFY(app_.Start(dir_->path()));
        QCOMPARE(app_.panels().ConnectPanel().NUMrs232comport->value(), 1);
        QCOMPARE(app_.panels().ConnectPanel().DROPBaudRate->currentText(),
                 QStringLiteral("115200"));
        // 10001 is the TCP port field's start value, shown even though the link type is serial.
        QCOMPARE(app_.panels().ConnectPanel().StringPortNumber->text(), QStringLiteral("10001"));
        // The recorder page names its default file beside the program and today's date.
        QCOMPARE(QDir::fromNativeSeparators(app_.panels().RecorderPanel().textRecFile->text()),
                 QDir(dir_->path()).filePath(QStringLiteral("RECORD.DAT")));
        // The date is formatted month first; the test compares with the clock at check time.
        QCOMPARE(app_.panels().RecorderPanel().textStartDate->text(),
                 QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")));
    }

    // Width 0, height 3 and a position far off every screen are rejected together.
    void unusableWindowGeometryInTheSettingsIsNotApplied() {
        QVERIFY(sim_.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}, logFile()));
        auto settings = korvo::test::TcpSettings(sim_.tcpPort());
        settings.panelWidth = 0;
        settings.panelHeight = 3;
        settings.panelX = -50000;
        settings.panelY = 90000;
        QVERIFY(korvo::test::WriteSettings(dir_->path(), settings));
        QVERIFY(app_.Start(dir_->path()));
        QWidget* main = Panel(korvo::ui::PanelId::PANEL);
        // The window keeps the standard 777 x 534, the same size WindowSettings writes, and lies
        // at least partly on the virtual desktop.
        QCOMPARE(main->size(), QSize(777, 534));
        QVERIFY(main->screen()->virtualGeometry().intersects(main->geometry()));
    }

    // Touch mode set in the settings opens the touch window on the numeric page; the graph toggle,
    // exit and re-entry are then stepped through.
    void touchModeStartsOnTheNumericPageAndCanBeLeft() {
        QVERIFY(sim_.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}, logFile()));
        auto settings = korvo::test::TcpSettings(sim_.tcpPort());
        settings.touchMode = true;
        QVERIFY(korvo::test::WriteSettings(dir_->path(), settings));
        QVERIFY(app_.Start(dir_->path()));
        QVERIFY(app_.startup.Ready());
        auto& t = app_.panels().TSDPANEL();
        QVERIFY(Panel(korvo::ui::PanelId::TSDPANEL)->isVisible());
        QVERIFY(Panel(korvo::ui::PanelId::TouchNumPanel)->isVisible());
        QVERIFY(t.TTOGG_Num->isChecked());
        QVERIFY(!Panel(korvo::ui::PanelId::TouchConnectPanel)->isVisible());

        // The graph toggle shows graph and values pages, hides the numeric page and clears its own
        // numeric toggle.
        QTest::mouseClick(t.TTOGG_Graph, Qt::LeftButton);
        QVERIFY(Panel(korvo::ui::PanelId::TouchGraphPanel)->isVisible());
        QVERIFY(Panel(korvo::ui::PanelId::TouchValuesPanel)->isVisible());
        QVERIFY(!Panel(korvo::ui::PanelId::TouchNumPanel)->isVisible());
        QVERIFY(!t.TTOGG_Num->isChecked());

        // Leaving touch mode hides the touch window and resets the page toggle to numeric for the
        // next entry.
        QTest::mouseClick(t.BTNexittouch, Qt::LeftButton);
        QVERIFY(!app_.state().touchMode);
        QVERIFY(!Panel(korvo::ui::PanelId::TSDPANEL)->isVisible());
        QVERIFY(!app_.panels().PANEL().TOGGBTNtouchpanel->isChecked());
        QVERIFY(t.TTOGG_Num->isChecked());

        // Re-entering from the main panel opens the numeric page again, and the status reports
        // that the data transfer is stopped.
        QTest::mouseClick(app_.panels().PANEL().TOGGBTNtouchpanel, Qt::LeftButton);
        QVERIFY(app_.state().touchMode);
        QVERIFY(Panel(korvo::ui::PanelId::TouchNumPanel)->isVisible());
        QCOMPARE(t.statusLine->text(), QStringLiteral("RS232 data-transfer stopped!"));
    }

    // Closing the touch window is closing the program: the settings are saved with the touch
    // layout on, and a touch recording writes no further row.
    void closingTheTouchWindowSavesTheSettingsAndStopsTheRecorderTimer() {
        // Touch mode comes from the settings file, so it is written with the simulator's port
        // before the start.
        QVERIFY(sim_.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}, logFile()));
        auto settings = korvo::test::TcpSettings(sim_.tcpPort());
        settings.touchMode = true;
        QVERIFY(korvo::test::WriteSettings(dir_->path(), settings));
        QVERIFY(app_.Start(dir_->path()));
        // Removed after the start, so the file that exists afterwards can only have been written
        // by the close.
        QFile::remove(korvo::test::SettingsFile(dir_->path()));
        // Found by object name; QVERIFY fails the test if the recorder page has no such timer.
        auto* timer = Panel(korvo::ui::PanelId::TouchRecorderPanel)
                          ->findChild<QTimer*>(QStringLiteral("RecorderTimer"));
        QVERIFY(timer);
        // Started by the test so that its stop on close can be observed.
        timer->start(1000);
        // Closing the touch window acts as closing the program.
        Panel(korvo::ui::PanelId::TSDPANEL)->close();
        QVERIFY(!timer->isActive());
        const auto saved =
            korvo::params::LoadSettings(korvo::test::SettingsFile(dir_->path()).toStdString());
        QVERIFY(saved.read());
        QVERIFY(saved.settings.touchMode);
        QCOMPARE(saved.settings.tcpPort, std::to_string(sim_.tcpPort()));
    }

    // A silent simulator over a pseudo-terminal with touch mode set: the time-out opens the touch
    // connection page instead of the desktop one.
    void touchModeWithoutSensorOpensTheTouchConnectionPage() {
        QVERIFY(sim_.Start({QStringLiteral("--silent"), QStringLiteral("--pty")}, logFile()));
        auto settings = korvo::test::SerialDeviceSettings(sim_.ptyPath());
        settings.touchMode = true;
        QVERIFY(korvo::test::WriteSettings(dir_->path(), settings));
        QVERIFY(app_.Start(dir_->path()));
        QCOMPARE(app_.startup.outcome, korvo::app::StartupOutcome::DeviceRefused);
        QCOMPARE(app_.panels().TSDPANEL().statusLine->text(), QStringLiteral("TIMEOUT!"));
        QVERIFY(app_.panels().TSDPANEL().TTOGG_Connect->isChecked());
        QVERIFY(Panel(korvo::ui::PanelId::TouchConnectPanel)->isVisible());
        QVERIFY(!app_.panels().TouchConnectPanel().CBTNAcceptComSetting->isEnabled());
        // Discard on the touch page closes it and switches its toggle off.
        QTest::mouseClick(app_.panels().TouchConnectPanel().CBTNDiscardComSetting, Qt::LeftButton);
        // Discard hides the page and unchecks the connect toggle, so the two stay in step.
        QVERIFY(!Panel(korvo::ui::PanelId::TouchConnectPanel)->isVisible());
        QVERIFY(!app_.panels().TSDPANEL().TTOGG_Connect->isChecked());
    }

    // The window is resized away from the standard size first, and the right double-click lands
    // inside the enlarged area.
    void rightDoubleClickRestoresTheStandardSize() {
        QVERIFY(StartSimAndApp({}));
        QWidget* main = Panel(korvo::ui::PanelId::PANEL);
        main->resize(900, 650);
        QTest::mouseDClick(main, Qt::RightButton, {}, QPoint(700, 520));
        QCOMPARE(main->size(), QSize(777, 534));
    }

    // Before the first cycle the strip charts already carry the axis their graph-type ring
    // reads (PIXEL at start), with a sensor (its frame shown by the check) and without one.
    void stripChartsStartOnTheAxisTheirRingReads_data() {
        // The same checks run without a sensor and with an accepted pair over TCP.
        QTest::addColumn<bool>("withSensor");
        QTest::newRow("no sensor") << false;
        QTest::newRow("sensor over TCP") << true;
    }

    // The main panel's and the touch graph page's strip charts are both checked, each against its
    // own graph-type ring.
    void stripChartsStartOnTheAxisTheirRingReads() {
        QFETCH(bool, withSensor);
        QVERIFY(StartWithOrWithoutSensor(withSensor));
        auto& p = app_.panels();
        const std::pair<QComboBox*, korvo::ui::StripChart*> charts[] = {
            {p.PANEL().RINGgtype, p.PANEL().STRIPChart},
            {p.TouchGraphPanel().RINGgtype, p.TouchGraphPanel().STRIPChart},
        };
        for (const auto& [ring, chart] : charts) {
            QCOMPARE(ring->currentText(), QStringLiteral("PIXEL"));
            const auto& axis = chart->view().axis;
            QCOMPARE(QString::fromUtf8(axis.label.data(), axis.label.size()),
                     QStringLiteral("Meas.-Value / [pixel]"));
            QCOMPARE(axis.min, 0.0);
            // The description below names 4096, so both checks pass only while kPixelCount is
            // 4096.
            QCOMPARE(axis.max, double(korvo::params::kPixelCount));
            QCOMPARE(axis.decimals, 0);
            // Seven traces; only indices 5 and 6 are visible at start.
            for (std::size_t t = 0; t < 7; ++t) {
                QCOMPARE(chart->view().traces[t].visible, t >= 5);
            }
            QVERIFY(chart->accessibleDescription().startsWith(
                QStringLiteral("Meas.-Value / [pixel], 0 to 4096")));
        }
    }

    // No video has come yet and no sensor sent its automatic threshold: switching a page from
    // FIX to AUTO draws the threshold flat at the automatic percentage of the full scale, the
    // start value 256 without a sensor, the sensor's 1024 after a check of a pair in FIX mode.
    void switchToAutoBeforeAnyVideoDrawsTheFlatStartLine_data() {
        // The full scale is the start value 256 without a sensor and 1024 once the pair has been
        // checked.
        QTest::addColumn<bool>("withSensor");
        QTest::addColumn<bool>("master");
        QTest::addColumn<int>("fullScale");
        QTest::newRow("no sensor, MASTER") << false << true << 256;
        QTest::newRow("no sensor, SLAVE") << false << false << 256;
        QTest::newRow("pair in FIX mode, MASTER") << true << true << 1024;
        QTest::newRow("pair in FIX mode, SLAVE") << true << false << 1024;
    }

    void switchToAutoBeforeAnyVideoDrawsTheFlatStartLine() {
        QFETCH(bool, withSensor);
        QFETCH(bool, master);
        QFETCH(int, fullScale);
        QVERIFY(StartWithOrWithoutSensor(withSensor));
        // Confirms which full scale this row runs under before the line is computed from it.
        QCOMPARE(app_.state().device.videoFullScale, fullScale);
        auto& p = app_.panels();
        const auto sensor = master ? korvo::params::Sensor::Master : korvo::params::Sensor::Slave;
        QComboBox* selector = master ? p.Para1Panel().DROPvthdmodeA : p.Para2Panel().DROPvthdmodeB;
        korvo::ui::VideoGraph* graph =
            master ? p.PANEL().GRAPHVideoMaster : p.PANEL().GRAPHVideoSlave;
        // The automatic percentage comes from the parameter frame of the chosen sensor.
        const std::uint32_t percent =
            app_.state().frame.Get(sensor, korvo::params::SensorField::VideoThdAuto);
        // Integer arithmetic before the conversion: 33 percent of 256 gives 8448 / 100 = 84, not
        // 84.48; 50 percent of 1024 gives 512.
        const double level = double(percent * app_.state().device.videoFullScale / 100);
        // A zero level could not be told apart from the empty video trace.
        QVERIFY(level > 0.0);

        // setCurrentIndex does not emit activated, which Qt sends only on a user choice, so the
        // signal is emitted by hand for FIX and then AUTO.
        for (int mode : {0, 1}) {
            selector->setCurrentIndex(mode);
            emit selector->activated(mode);
        }

        const auto& plot = graph->plot();
        // Two traces: the video, still zero because none has arrived, and the threshold line.
        QCOMPARE(plot.traces.size(), std::size_t{2});
        QCOMPARE(plot.yMax, double(app_.state().device.videoFullScale));
        // Both traces are checked over the first 128 points: video at zero, threshold flat at the
        // computed level.
        for (std::size_t i = 0; i < 128; ++i) {
            QCOMPARE(plot.traces[0].points[i].y, 0.0);
            QCOMPARE(plot.traces[1].points[i].y, level);
        }
        QVERIFY(graph->accessibleDescription().contains(
            QStringLiteral("threshold line at %1 of %2").arg(level).arg(fullScale)));
        // A slider preview goes on from the line shown.
        const auto& display = app_.state().sensors[korvo::app::SensorOf(master)].autoDisplay;
        // The automatic-threshold preview array holds the same level at its middle point 64.
        QCOMPARE(double(display[64]), level);
    }

    // With the parameter read (order 2) left unanswered, the get waits for its reply, and the
    // close queued during the wait must end it.
    void closingDuringAReplyWaitEndsTheWaitAtOnce() {
        // The sensor never answers a parameter read: the get waits for its time-out.
        QVERIFY(StartSimAndApp({QStringLiteral("--silent-order"), QStringLiteral("2")}));
        QVERIFY(app_.startup.Ready());
        QWidget* main = Panel(korvo::ui::PanelId::PANEL);
        // Queued for 200 ms later; it runs while the click below is still inside the get's wait.
        QTimer::singleShot(200, main, [main] { main->close(); });
        QElapsedTimer t;
        t.start();
        // The click returns only when the get's wait ends, so the elapsed time measures how soon
        // the close ended it.
        QTest::mouseClick(app_.panels().PANEL().BTNGet, Qt::LeftButton);
        // Under one second shows the wait ended at the close rather than at its time-out; the
        // elapsed time is printed on failure.
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        // The close leaves a quit request on the link.
        QVERIFY(app_.access().Link().QuitRequested());
        // The close during the wait still saves the settings file.
        QVERIFY(QFile::exists(korvo::test::SettingsFile(dir_->path())));
    }
};

// Generates main, which creates the application object and runs every private slot; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
