// The calibration page on the real widgets against korvo-sim: calibration file loads into the
// MASTER or the SLAVE, the edit mode, the record and table writes into the XFLASH (the sim's
// request log and XFLASH dump show what arrived), a failing step, reads, and the link guard.
#include "app/handlers/calib_page.h"
#include "shell_fixture.h"
#include "ui/graphs/calibration_table_graph.h"
#include "ui/graphs/graph_file.h"
#include "ui_CalibPanel.h"
#include "ui_PANEL.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using korvo::test::RunningApp;
using korvo::test::SimProcess;

// Runs the calibration page against a simulator process. The fixture supplies the simulator
// (sim_), the running application (app_), a temporary directory (dir_) and BeginRun and EndRun,
// which init and cleanup call around each test.
class CalibPageTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    QString file(const char* name) const { return QDir(dir_->path()).filePath(name); }
    QString logFile() const { return file("sim.log"); }
    QString dumpFile() const { return file("xflash.bin"); }

    // Each step runs only when the one before it succeeded. Port 0 lets the system pick a free
    // port, which the settings can name only after the simulator has started and reported it
    // through tcpPort. The application starts last, from those settings, and must report its
    // startup as ready.
    bool StartOverTcp(QStringList simArgs = {}) {
        simArgs << "--still"
                << "--tcp"
                << "127.0.0.1:0"
                << "--xflash-dump" << dumpFile();
        return sim_.Start(simArgs, logFile()) &&
               korvo::test::WriteSettings(dir_->path(), korvo::test::TcpSettings(sim_.tcpPort())) &&
               app_.Start(dir_->path()) && app_.startup.Ready();
    }

    Ui::CalibPanel& page() { return app_.panels().CalibPanel(); }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Mouse events of a scroll area reach it through its viewport, so the right double-click goes
    // there.
    void ToggleEditMode() {
        QTest::mouseDClick(page().TBOXCalibration->viewport(), Qt::RightButton);
    }
    // Index 1 selects MASTER and index 0 selects SLAVE. After the index is set, the switch's
    // handler is called directly with the application context.
    void ChooseSensor(bool master) {
        page().BINSWmasterslave->setCurrentIndex(master ? 1 : 0);
        korvo::app::CC_BINSWmasterslave(app_.app->context(), 1);
    }
    // Returns only the requests logged after the last Mark. For example, with 5 logged at Mark and
    // 7 now, it returns the last 2.
    QStringList requestsSinceMark() { return korvo::test::LoggedRequests(logFile()).mid(mark_); }
    void Mark() { mark_ = korvo::test::LoggedRequests(logFile()).size(); }

    // A calibration file with the five header values and `count` table values i*3+first.
    QString WriteCalibFile(const char* name, int tableLength, int count, int first) {
        // Writes a header with fixed values and a Length entry that can differ from the number of
        // values that follow. This is how the tests build files that announce more values than
        // they hold.
        QString text = QStringLiteral("[HEADER]\nValueA\t777\nValueB\t3\nRange\t8000\nValueC\t9\n"
                                      "Length\t%1\n[XFLASH]\n")
                           .arg(tableLength);
        for (int i = 0; i < count; ++i) {
            // Values wrap at 65536 to stay within 16 bits. With first = 5, entry 1 is 8 and entry
            // 2047 is 6146.
            text += QString::number((i * 3 + first) % 65536) + QLatin1Char('\n');
        }
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.toLatin1());
        return file(name);
    }

    void LoadFile(const QString& path) {
        // Queues the path as the answer to the next load dialog, then clicks the page's file
        // button as an operator would.
        app_.popups.loadAnswers = {path};
        Click(page().PICBTNSelectCalibFile);
    }

    QByteArray Dump() {
        // Stops the simulator before reading its XFLASH dump. A missing file gives an empty array,
        // which then fails the size check.
        sim_.Stop();
        QFile f(dumpFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QByteArray TableBytes(const korvo::calib::LinearisationTable& t, int from, int count) {
        QByteArray out;
        for (int i = from; i < from + count; ++i) {
            // Low byte first: the entry 0x1234 becomes the bytes 0x34 and 0x12, which is the order
            // the dump is compared in.
            out.append(static_cast<char>(t[i] & 0xFF));
            out.append(static_cast<char>(t[i] >> 8));
        }
        return out;
    }

    qsizetype mark_ = 0;

  private slots:
    void init() {
        QVERIFY(BeginRun());
        // Resets the mark for every test, since each test starts its own simulator with a new log.
        mark_ = 0;
    }

    void cleanup() { EndRun(); }

    void editModeTogglesOnRightDoubleClick() {
        QVERIFY(StartOverTcp());
        auto& m = app_.panels().PANEL();
        // The file button stays disabled until edit mode is switched on.
        QVERIFY(!page().PICBTNSelectCalibFile->isEnabled());
        page().switchWriteTables->setChecked(true);
        for (bool on : {true, false}) {
            ToggleEditMode();
            QCOMPARE(app_.state().calibration.editMode, on);
            for (QWidget* w : {static_cast<QWidget*>(page().BTNWriteCalibXF),
                               static_cast<QWidget*>(page().BTNReadCalibXF),
                               static_cast<QWidget*>(page().switchWriteRecords),
                               static_cast<QWidget*>(page().switchWriteTables)}) {
                QCOMPARE(w->isHidden(), !on);
            }
            QCOMPARE(page().numSetpoint->isEnabled(), !on);
            QCOMPARE(page().BINSWmMode->isEnabled(), !on);
            QCOMPARE(m.BTNSend->isEnabled(), !on);
            QCOMPARE(m.BTNGet->isEnabled(), !on);
            QCOMPARE(page().PICBTNSelectCalibFile->isEnabled(), on);
            for (QAbstractSpinBox* f : {static_cast<QAbstractSpinBox*>(page().numMasterCalibValueA),
                                        static_cast<QAbstractSpinBox*>(page().numSlaveOffsetUm),
                                        static_cast<QAbstractSpinBox*>(page().numSlaveSlope)}) {
                QCOMPARE(f->isReadOnly(), !on);
                QCOMPARE(f->property("korvoBackground").toString(),
                         on ? QStringLiteral("#ffffff") : QStringLiteral("#e0e0e0"));
            }
            // Every toggle of edit mode clears the write-tables switch. The switch is checked
            // again here, so the next round can see it cleared again.
            QVERIFY(!page().switchWriteTables->isChecked());
            page().switchWriteTables->setChecked(true);
        }
    }

    void masterSlaveSwitchShowsOneRecord() {
        QVERIFY(StartOverTcp());
        ChooseSensor(false);
        QVERIFY(page().groupMasterRecord->isHidden());
        QVERIFY(!page().groupSlaveRecord->isHidden());
        ChooseSensor(true);
        QVERIFY(!page().groupMasterRecord->isHidden());
        QVERIFY(page().groupSlaveRecord->isHidden());
    }

    void calibrationFileLoads_data() {
        QTest::addColumn<bool>("master");
        QTest::addColumn<int>("tableLength");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("valid");
        QTest::newRow("MASTER 2048 values") << true << 2048 << 2048 << true;
        QTest::newRow("MASTER 1024 of 1024") << true << 1024 << 1024 << true;
        QTest::newRow("MASTER 2048 announced, 1024 there") << true << 2048 << 1024 << false;
        QTest::newRow("SLAVE 2048 values") << false << 2048 << 2048 << true;
        QTest::newRow("SLAVE too few") << false << 0 << 1000 << false;
    }

    void calibrationFileLoads() {
        QFETCH(bool, master);
        QFETCH(int, tableLength);
        QFETCH(int, count);
        QFETCH(bool, valid);
        QVERIFY(StartOverTcp());
        auto& s = app_.state();
        ToggleEditMode();
        ChooseSensor(master);
        // Sets fileValid opposite to the sensor being loaded. A SLAVE load must leave it set to
        // true, while a MASTER load must set it to the file's validity.
        s.calibration.fileValid = !master; // a SLAVE load must leave it alone
        const QString path = WriteCalibFile("cal.dat", tableLength, count, 5);
        const double slopeBefore = (master ? page().numMasterSlope : page().numSlaveSlope)->value();
        LoadFile(path);

        const auto& spec = app_.popups.dialogs.back();
        QCOMPARE(spec.title, QStringLiteral("KORVO-Calibration-File"));
        QCOMPARE(spec.defaultName, QStringLiteral("XF-LINEAR.DAT"));
        QCOMPARE(spec.filter, QStringLiteral("*.dat"));
        QCOMPARE(spec.confirmLabel, QStringLiteral("Load"));
        QCOMPARE(page().textCalibFile->text(),
                 valid ? QDir::toNativeSeparators(path)
                       : QStringLiteral("No valid calib.-file selected!"));
        QCOMPARE(s.calibration.fileValid, master ? valid : true);
        const auto& table = s.sensors[korvo::app::SensorOf(master)].table;
        // Entry 1 holds 1 * 3 + 5 = 8 after a valid load, and 0 after a refused load, which leaves
        // the table unchanged.
        QCOMPARE(table[1], static_cast<std::uint16_t>(valid ? 8 : 0));
        if (valid) {
            QSpinBox* a = master ? page().numMasterCalibValueA : page().numSlaveCalibValueA;
            QSpinBox* range = master ? page().numMasterRangeUm : page().numSlaveRangeUm;
            QCOMPARE(a->value(), 777);
            QCOMPARE(range->value(), 8000);
            QCOMPARE(table[count - 1], static_cast<std::uint16_t>((count - 1) * 3 + 5));
        }
        // Loading a file never changes the slope field of either sensor.
        QCOMPARE((master ? page().numMasterSlope : page().numSlaveSlope)->value(), slopeBefore);
    }

    void recordWriteSendsMasterThenSlaveAndReadsBack() {
        QVERIFY(StartOverTcp());
        ToggleEditMode();
        page().switchWriteRecords->setChecked(true);
        page().numMasterCalibValueA->setValue(4242);
        page().numMasterSlope->setValue(1.0);
        page().numSlaveRangeUm->setValue(7000);
        const std::int32_t slaveOffset =
            app_.state().sensors[korvo::params::Sensor::Slave].record.OffsetUm();
        // The offset changed here is not written, so reading back must restore the value from
        // before the change.
        page().numSlaveOffsetUm->setValue(slaveOffset + 55); // not taken by the write
        Mark();
        Click(page().BTNWriteCalibXF);
        QStringList requests = requestsSinceMark();
        // The record write sends exactly two requests: parameter 0, then parameter 1.
        QCOMPARE(requests, (QStringList{"order=23 param=0", "order=23 param=1"}));
        QCOMPARE(app_.mainStatus(), QStringLiteral("WRITE calibration-data to XFLASH ... -> Ok!"));

        page().numMasterCalibValueA->setValue(1);
        page().numSlaveRangeUm->setValue(1);
        Click(page().BTNReadCalibXF);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Read XFLASH-ADDR: 0x1100 ... Bytes OK: 56"));
        QCOMPARE(page().numMasterCalibValueA->value(), 4242);
        QCOMPARE(page().numMasterSlope->value(), 1.0);
        // A slope of 1.0 is held as 16384, that is 1.0 * 2^14.
        QCOMPARE(app_.state().sensors[korvo::params::Sensor::Master].record.SlopeQ14(), 16384u);
        QCOMPARE(page().numSlaveRangeUm->value(), 7000);
        QCOMPARE(page().numSlaveOffsetUm->value(), slaveOffset);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    void readFailureLeavesRecordsAndFields() {
        QVERIFY(StartOverTcp());
        ToggleEditMode();
        page().numMasterCalibValueA->setValue(31);
        const auto master = app_.state().sensors[korvo::params::Sensor::Master].record;
        // With the simulator gone, the read fails. The field keeps the 31 typed before, and the
        // stored record stays unchanged.
        sim_.Stop();
        Click(page().BTNReadCalibXF);
        QVERIFY(!app_.mainStatus().startsWith(QStringLiteral("Read XFLASH")));
        QCOMPARE(page().numMasterCalibValueA->value(), 31);
        QVERIFY(app_.state().sensors[korvo::params::Sensor::Master].record == master);
    }

    void tableWriteReachesTheXFlash_data() {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("finalStatus");
        QTest::newRow("all steps good") << QStringList{} << "Write XFLASH OK Addr=0x1900";
        // Refusing order 182 fails the eight steps sent with that order, out of the sixteen in
        // total.
        QTest::newRow("block writes refused")
            << QStringList{"--error-reply", "182:7"} << "XFLASH write: 8 of 16 steps failed!";
    }

    void tableWriteReachesTheXFlash() {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, finalStatus);
        QVERIFY(StartOverTcp(simArgs));
        ToggleEditMode();
        ChooseSensor(true);
        LoadFile(WriteCalibFile("master.dat", 2048, 2048, 11));
        ChooseSensor(false);
        LoadFile(WriteCalibFile("slave.dat", 2048, 2048, 40000));
        // A table write needs a valid MASTER file, as tableWriteNeedsAValidMasterFile shows; the
        // SLAVE load after it leaves it valid.
        QVERIFY(app_.state().calibration.fileValid);
        page().switchWriteRecords->setChecked(false);
        page().switchWriteTables->setChecked(true);
        Mark();
        Click(page().BTNWriteCalibXF);
        QCOMPARE(app_.mainStatus(), finalStatus);

        const QStringList requests = requestsSinceMark();
        QCOMPARE(requests.size(), 16);
        for (int i = 0; i < 16; ++i) {
            // Requests 0 to 7 carry order 180 and requests 8 to 15 carry order 182, each over the
            // parameters 0x1200 to 0x1900 in steps of 0x100.
            const int page = 0x1200 + (i % 8) * 0x100;
            QCOMPARE(requests[i],
                     QStringLiteral("order=%1 param=%2").arg(i < 8 ? 180 : 182).arg(page));
        }
        const QByteArray dump = Dump();
        // The dump spans 8192 bytes. The test compares two 2048-byte spans of it, starting at
        // offsets 0x400 and 0xC00.
        QCOMPARE(dump.size(), 8192);
        const QByteArray pages2to5 = dump.mid(0x400, 2048);
        const QByteArray pages6to9 = dump.mid(0xC00, 2048);
        if (simArgs.isEmpty()) {
            // Compares entries 0 to 1023 of the MASTER table, then entries 1024 to 2047 of the
            // SLAVE table, as little-endian bytes.
            QCOMPARE(
                pages2to5,
                TableBytes(app_.state().sensors[korvo::params::Sensor::Master].table, 0, 1024));
            QCOMPARE(pages6to9, TableBytes(app_.state().sensors[korvo::params::Sensor::Slave].table,
                                           1024, 1024));
        } else {
            // Erased, never written: what a rerun of the write starts from.
            QCOMPARE(pages2to5, QByteArray(2048, '\xFF'));
            QCOMPARE(pages6to9, QByteArray(2048, '\xFF'));
        }
    }

    void writeWithVerifyEndsWithTheVerification_data() {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("finalStatus");
        QTest::newRow("flash as written")
            << QStringList{} << "XFLASH verify: equal (2 tables, 2 records)";
        QTest::newRow("flash changed after the last write")
            << QStringList{"--xflash-alter", "8:0x1805"}
            << "XFLASH verify: SLAVE table differs, page 8 entry 1541";
        QTest::newRow("MASTER record changed") << QStringList{"--xflash-alter", "1:0x1100"}
                                               << "XFLASH verify: MASTER record differs in value A";
    }

    void writeWithVerifyEndsWithTheVerification() {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, finalStatus);
        QVERIFY(StartOverTcp(simArgs));
        ToggleEditMode();
        QVERIFY(!page().switchVerifyAfterWrite->isHidden());
        QCOMPARE(page().switchVerifyAfterWrite->accessibleName(),
                 QStringLiteral("Verify XFLASH after writing"));
        ChooseSensor(true);
        LoadFile(WriteCalibFile("master.dat", 2048, 2048, 11));
        ChooseSensor(false);
        // The SLAVE file announces and holds 1024 values, and the verification still reports both
        // tables equal.
        LoadFile(WriteCalibFile("slave.dat", 1024, 1024, 40000));
        page().switchWriteRecords->setChecked(true);
        page().switchWriteTables->setChecked(true);
        page().switchVerifyAfterWrite->setChecked(true);
        Mark();
        Click(page().BTNWriteCalibXF);
        QCOMPARE(app_.mainStatus(), finalStatus);
        // After the write: the records and the eight table pages read back.
        const QStringList requests = requestsSinceMark();
        // There are 27 requests in all: 2 record writes, 16 table steps, one order 24 request at
        // index 18, and 8 order 183 reads at indices 19 to 26.
        QCOMPARE(requests.size(), 2 + 16 + 1 + 8);
        QCOMPARE(requests[18], QStringLiteral("order=24 param=2"));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(requests[19 + i],
                     QStringLiteral("order=183 param=%1").arg(0x1200 + i * 0x100));
        }
        // The verification leaves the tables it read marked as read, and the verify button enabled
        // for another run.
        QVERIFY(korvo::app::CalibWorkOf(app_.context()).flashTablesRead);
        QVERIFY(page().BTNVerifyCalibXF->isEnabled());
    }

    void verifyButtonFollowsTheXFlashButtonsAndComparesWithTheFlash() {
        QVERIFY(StartOverTcp());
        QVERIFY(page().BTNVerifyCalibXF->isHidden());
        QCOMPARE(page().BTNVerifyCalibXF->accessibleName(),
                 QStringLiteral("Verify calibration in XFLASH"));
        ToggleEditMode();
        QVERIFY(!page().BTNVerifyCalibXF->isHidden());

        // Nothing loaded: nothing to compare, nothing sent.
        Mark();
        Click(page().BTNVerifyCalibXF);
        // Without a loaded file, verifying only raises a message and sends nothing to the
        // simulator.
        QCOMPARE(app_.popups.messages.size(), size_t{1});
        QCOMPARE(app_.popups.messages[0].text,
                 QStringLiteral("No valid calibration file selected!"));
        QVERIFY(requestsSinceMark().isEmpty());

        // Loaded but not yet written: the sensor's erased flash differs from the first entry.
        ChooseSensor(true);
        LoadFile(WriteCalibFile("master.dat", 2048, 2048, 11));
        Click(page().BTNVerifyCalibXF);
        // Before any write, the MASTER table already differs at the first entry of page 2. Only
        // the start of the status is checked.
        QVERIFY2(app_.mainStatus().startsWith(
                     QStringLiteral("XFLASH verify: MASTER table differs, page 2 entry 0 (+")),
                 qPrintable(app_.mainStatus()));

        page().switchWriteRecords->setChecked(true);
        page().switchWriteTables->setChecked(true);
        Click(page().BTNWriteCalibXF);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Write XFLASH OK Addr=0x1900"));
        // Through the keyboard, as an operator without a mouse would.
        page().BTNVerifyCalibXF->setFocus();
        // Space on the focused button starts the verification, the same as a click.
        QTest::keyClick(page().BTNVerifyCalibXF, Qt::Key_Space);
        QCOMPARE(app_.mainStatus(), QStringLiteral("XFLASH verify: equal (2 tables, 2 records)"));
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    void verifyShowsWhenTheFlashCannotBeRead() {
        // Refusing order 183 makes the first table read fail, at the address 0x1200.
        QVERIFY(StartOverTcp({"--error-reply", "183:0"}));
        ToggleEditMode();
        ChooseSensor(true);
        LoadFile(WriteCalibFile("master.dat", 2048, 2048, 11));
        Click(page().BTNVerifyCalibXF);
        QCOMPARE(app_.mainStatus(), QStringLiteral("Read XFLASH Error Addr=0x1200"));
        QVERIFY(!korvo::app::CalibWorkOf(app_.context()).flashTablesRead);
        QVERIFY(page().BTNVerifyCalibXF->isEnabled());
    }

    void tablePlotShowsTheFileAndWhatWasReadBack() {
        QVERIFY(StartOverTcp({"--xflash-alter", "8:0x1805"}));
        // The graph is found among the children of the MASTER record group's parent widget.
        auto* graph = page()
                          .groupMasterRecord->parentWidget()
                          ->findChild<korvo::ui::CalibrationTableGraph*>();
        QVERIFY(graph != nullptr);
        QVERIFY(!graph->accessibleName().isEmpty());
        // Before any load, neither a file table nor a flash table is shown for sensor 0.
        QVERIFY(!graph->shown().file[0] && !graph->shown().flash[0]);
        QVERIFY(graph->window()->isHidden());
        QCOMPARE(page().BTNCalibTableGraph->accessibleName(),
                 QStringLiteral("Show calibration tables graph"));
        Click(page().BTNCalibTableGraph);
        QVERIFY(!graph->window()->isHidden());
        QVERIFY(graph->isVisible());
        ToggleEditMode();
        ChooseSensor(true);
        LoadFile(WriteCalibFile("master.dat", 2048, 2048, 11));
        // From the file, before anything was written or read.
        const auto& master = app_.state().sensors[korvo::params::Sensor::Master];
        QVERIFY(graph->shown().file[0].has_value());
        QVERIFY(*graph->shown().file[0] == master.table);
        QVERIFY(!graph->shown().file[1]);
        QVERIFY(!graph->shown().flash[0]);
        // The record text comes from the header's Range value, 8000.
        QVERIFY(graph->shown().record[0].startsWith(QStringLiteral("range 8000")));

        ChooseSensor(false);
        LoadFile(WriteCalibFile("slave.dat", 1024, 1024, 40000));
        page().switchWriteRecords->setChecked(false);
        page().switchWriteTables->setChecked(true);
        page().switchVerifyAfterWrite->setChecked(true);
        Click(page().BTNWriteCalibXF);
        // From the sensor after reading back: the one word the simulator changed is marked.
        QVERIFY(graph->shown().flash[0].has_value());
        QVERIFY(graph->shown().flash[1].has_value());
        // After the verifying write, the MASTER table read back matches the file. The SLAVE table
        // differs only in the one word the simulator changed.
        QCOMPARE(graph->DifferingEntries(0), std::size_t{0});
        QCOMPARE(graph->DifferingEntries(1), std::size_t{1});
        QCOMPARE((*graph->shown().flash[1])[1541], std::uint16_t{0xFFFF});
        QVERIFY(graph->accessibleDescription().contains(QStringLiteral("SLAVE")));
        QVERIFY(graph->accessibleDescription().contains(QStringLiteral("1 entries differ")));
        // Saved as the other graphs are.
        QVERIFY(korvo::ui::RenderGraph(*graph, korvo::ui::GraphFileFormat::Svg).contains("<svg"));
        // PNG output begins with the PNG signature byte 0x89 and the letters PNG.
        QVERIFY(
            korvo::ui::RenderGraph(*graph, korvo::ui::GraphFileFormat::Png).startsWith("\x89PNG"));
    }

    void tableWriteNeedsAValidMasterFile() {
        QVERIFY(StartOverTcp());
        ToggleEditMode();
        ChooseSensor(false);
        LoadFile(WriteCalibFile("slave.dat", 2048, 2048, 1));
        // A SLAVE file alone leaves the file flag invalid, so the write is refused before any
        // request goes out.
        QVERIFY(!app_.state().calibration.fileValid);
        page().switchWriteRecords->setChecked(false);
        page().switchWriteTables->setChecked(true);
        Mark();
        Click(page().BTNWriteCalibXF);
        QCOMPARE(app_.popups.messages.size(), size_t{1});
        QCOMPARE(app_.popups.messages[0].title, QStringLiteral("Info"));
        QCOMPARE(app_.popups.messages[0].text,
                 QStringLiteral("No valid calibration file selected!"));
        QVERIFY(requestsSinceMark().isEmpty());
    }

    void writeWaitsForARunningTransferToHandOverTheLink() {
        QVERIFY(StartOverTcp());
        auto& access = app_.context().access;
        ToggleEditMode();
        page().switchWriteRecords->setChecked(true);
        // A transfer that is still finishing its exchange holds the link.
        access.BeginTransfer(korvo::app::TransferKind::Measurement);
        Mark();
        Click(page().BTNWriteCalibXF);
        // The click stops the transfer, and the write waits: after 100 ms, still nothing has been
        // sent.
        QCOMPARE(access.transferState(), korvo::measure::TransferState::Stopped);
        QCOMPARE(app_.mainStatus(), QStringLiteral("XFLASH: waiting for the link ..."));
        QTest::qWait(100);
        QVERIFY(requestsSinceMark().isEmpty());
        access.EndTransfer(); // the loop ends
        // Once the transfer ends, the two record requests must arrive within 2000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(requestsSinceMark().size(), qsizetype{2}, 2000);
        QTRY_COMPARE(app_.mainStatus(),
                     QStringLiteral("WRITE calibration-data to XFLASH ... -> Ok!"));

        // A link that never comes free: the read is refused, nothing is sent.
        {
            // The scope holds the link for its whole block, so the read waits and is then refused
            // within 6000 ms, with nothing sent.
            const korvo::app::LinkOperationScope holder(access);
            Mark();
            Click(page().BTNReadCalibXF);
            QTRY_COMPARE_WITH_TIMEOUT(app_.mainStatus(),
                                      QStringLiteral("XFLASH: link busy - order refused!"), 6000);
            QVERIFY(requestsSinceMark().isEmpty());
        }
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }
};

QTEST_MAIN(CalibPageTest)
#include "calib_page_test.moc"
