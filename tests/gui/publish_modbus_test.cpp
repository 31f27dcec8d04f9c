// The panel's Modbus TCP server against korvo-sim, read by mbpoll (Debian): switched on in the
// Publish dialog it serves the values the main window shows, switched off its port is closed,
// a port another program holds is said on the status line and in the label, and the settings
// file switches it on at the start.
#include "shell_fixture.h"
#include "support/modbus_poll.h"
#include "ui/publish_dialog.h"
#include "ui_ConnectPanel.h"
#include "ui_PANEL.h"
#include "ui_Para0Panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using korvo::testing::ModbusOnce;
using korvo::testing::ModbusReply;
using korvo::testing::ModbusS32;
using korvo::testing::ModbusTable;
using korvo::testing::ModbusU32;

namespace {

// Register count read from address 0 in each poll.
constexpr std::size_t kHead = 10;
// Register index that reads 1 while measuring and 0 otherwise.
constexpr int kLink = 3;
// Register index holding the frame's evaluation mode.
constexpr int kEvalMode = 19;

// The value as a display shows it: as many decimals as the display's text has.
QString AsShown(std::int32_t um, const QString& shown) {
    // The decimals are the characters after the first '.', e.g. "12.345" gives 3, so 12345
    // micrometres formats as "12.345"; text with no '.' gives 0 decimals.
    const int decimals = static_cast<int>(shown.section(QLatin1Char('.'), 1).size());
    return QString::number(um / 1000.0, 'f', decimals);
}

} // namespace

class PublishModbusTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    Ui::PANEL& main() { return app_.panels().PANEL(); }
    // The main panel's widget, against which indicator visibility is judged.
    QWidget* window() { return app_.panels().Widget(korvo::ui::PanelId::PANEL); }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // Reads the settings file back from disk, so the checks see what was saved, not what is held
    // in memory.
    korvo::params::AppSettings SavedSettings() {
        return korvo::params::LoadSettings(korvo::test::SettingsFile(dir_->path()).toStdString())
            .settings;
    }

    // The simulator listens on a port the system picks; the settings point the panel at that port
    // and carry the Modbus choice. True only if the simulator starts, the settings are written,
    // the panel starts and its start-up is ready, in that order.
    bool Start(bool modbus, const std::string& address) {
        if (!sim_.Start(
                {QStringLiteral("--still"), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")},
                simLogFile())) {
            return false;
        }
        auto settings = korvo::test::TcpSettings(sim_.tcpPort());
        settings.modbusEnabled = modbus;
        settings.modbusAddress = address;
        return korvo::test::WriteSettings(dir_->path(), settings) && app_.Start(dir_->path()) &&
               app_.startup.Ready();
    }

    // Null when the dialog is not found or not visible after the click.
    korvo::ui::PublishDialog* OpenDialog() {
        Click(app_.panels().ConnectPanel().CBTNPublish);
        auto* dialog = app_.panels()
                           .Widget(korvo::ui::PanelId::ConnectPanel)
                           ->findChild<korvo::ui::PublishDialog*>();
        return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
    }

    // The port the label says is served; 0 when it says something else.
    int ServedPort() {
        const auto served = QRegularExpression(QStringLiteral("^Modbus: serving 127\\.0\\.0\\.1:"
                                                              "(\\d+) \\(\\d+ clients?\\)$"))
                                .match(main().modbusIndicator->toolTip());
        return served.hasMatch() ? served.captured(1).toInt() : 0;
    }

    // isVisibleTo the main window, so the check holds whether or not the window is on screen.
    bool IndicatorShown() { return main().modbusIndicator->isVisibleTo(window()); }

  private slots:
    void init() {
        // The polls run through mbpoll, so without it the test is skipped.
        if (korvo::testing::MbpollProgram().isEmpty()) {
            QSKIP("mbpoll is not installed");
        }
        QVERIFY(BeginRun());
    }

    void cleanup() { EndRun(); }

    void switchedOnServesTheShownValuesAndSwitchedOffClosesThePort() {
        QVERIFY(Start(false, "127.0.0.1:5020"));
        QVERIFY(!IndicatorShown());
        auto* dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(!dialog->modbus->isChecked());
        QCOMPARE(dialog->modbusAddress->text(), QStringLiteral("127.0.0.1:5020"));

        Click(dialog->modbus);
        QVERIFY(dialog->modbus->isChecked());
        // Each bad address keeps the dialog open with a Modbus address problem, saves nothing and
        // shows no indicator.
        for (const char* bad : {"70000", "127.0.0.1:", "host:port", "-1", ""}) {
            dialog->modbusAddress->setText(QString::fromLatin1(bad));
            Click(dialog->ok);
            QVERIFY2(dialog->isVisible(), bad);
            QVERIFY2(dialog->problem->text().startsWith(QStringLiteral("Modbus address")),
                     qPrintable(dialog->problem->text()));
            QVERIFY(!SavedSettings().modbusEnabled);
            QVERIFY(!IndicatorShown());
        }
        // The system picks the port, so that no other test's server is in the way.
        dialog->modbusAddress->setText(QStringLiteral("127.0.0.1:0"));
        Click(dialog->ok);
        QVERIFY(!dialog->isVisible());
        QVERIFY(SavedSettings().modbusEnabled);
        QCOMPARE(SavedSettings().modbusAddress, std::string("127.0.0.1:0"));
        QVERIFY(IndicatorShown());
        // 0 here means the tooltip is not the serving text, which the failure message then prints.
        const int port = ServedPort();
        QVERIFY2(port > 0, qPrintable(main().modbusIndicator->toolTip()));
        QCOMPARE(main().modbusIndicator->accessibleDescription(),
                 main().modbusIndicator->toolTip());

        // Checked, not yet measuring.
        const ModbusReply idle = ModbusOnce(port, ModbusTable::Input, 0, kHead);
        QVERIFY2(idle.failure.isEmpty(), qPrintable(idle.failure));
        QCOMPARE(idle.registers.size(), kHead);
        QCOMPARE(idle.registers[kLink], std::uint16_t{0});

        ModbusReply during;
        // The timers fire inside the QTRY wait below: a poll at 600 ms during the run, the stop
        // click at 1200 ms.
        QTimer::singleShot(600, this,
                           [&] { during = ModbusOnce(port, ModbusTable::Input, 0, kHead); });
        QTimer::singleShot(1200, this, [this] { Click(main().BTNStop); });
        Click(main().BTNRun);
        QTRY_COMPARE(app_.access().transferState(), korvo::measure::TransferState::Stopped);
        QVERIFY2(during.failure.isEmpty(), qPrintable(during.failure));
        QCOMPARE(during.registers.size(), kHead);
        QCOMPARE(during.registers[kLink], std::uint16_t{1});
        // The unsigned 32-bit value at registers 4 and 5 is above 0 while measuring.
        QVERIFY(ModbusU32(during.registers, 4) > 0);

        // The last cycle stays on the displays and in the registers; the link register says
        // the measuring stopped.
        const ModbusReply head = ModbusOnce(port, ModbusTable::Input, 0, kHead);
        QVERIFY2(head.failure.isEmpty(), qPrintable(head.failure));
        QCOMPARE(head.registers.size(), kHead);
        const QString shown = main().NDISPresult->text();
        // Registers 0, 6 and 8 hold signed 32-bit micrometre values matching the result, master
        // and slave displays.
        QCOMPARE(AsShown(ModbusS32(head.registers, 0), shown), shown);
        QCOMPARE(ModbusS32(head.registers, 0), app_.state().measurement.MeasValueUm());
        QCOMPARE(AsShown(ModbusS32(head.registers, 6), main().NDISPmasterValue->text()),
                 main().NDISPmasterValue->text());
        QCOMPARE(AsShown(ModbusS32(head.registers, 8), main().NDISPslaveValue->text()),
                 main().NDISPslaveValue->text());
        QCOMPARE(head.registers[kLink], std::uint16_t{0});
        // The value at register 4 does not go down after the run.
        QVERIFY(ModbusU32(head.registers, 4) >= ModbusU32(during.registers, 4));
        // The holding table reads the same as the input table.
        QCOMPARE(ModbusOnce(port, ModbusTable::Holding, 0, kHead).registers, head.registers);

        // Unchanged, OK keeps the server and its port.
        dialog = OpenDialog();
        QVERIFY(dialog != nullptr && dialog->modbus->isChecked());
        Click(dialog->ok);
        // The same port means OK with no change does not restart the server.
        QCOMPARE(ServedPort(), port);

        dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        Click(dialog->modbus);
        QVERIFY(!dialog->modbus->isChecked());
        Click(dialog->ok);
        QVERIFY(!IndicatorShown());
        QVERIFY(!SavedSettings().modbusEnabled);
        // Switching off keeps the address for the next time.
        QCOMPARE(SavedSettings().modbusAddress, std::string("127.0.0.1:0"));
        const ModbusReply closed = ModbusOnce(port, ModbusTable::Input, 0, kHead);
        QVERIFY2(!closed.failure.isEmpty(), "the port still answers");
        QVERIFY(closed.registers.empty());
    }

    void aPortInUseIsSaidAndServedOnceFree() {
        auto blocker = std::make_unique<QTcpServer>();
        // The blocker holds a system-picked port so the panel's server cannot bind it.
        QVERIFY(blocker->listen(QHostAddress::LocalHost, 0));
        const QString address = QStringLiteral("127.0.0.1:%1").arg(blocker->serverPort());
        // The start address is irrelevant here, as Modbus starts switched off.
        QVERIFY(Start(false, "5020"));
        auto* dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        Click(dialog->modbus);
        dialog->modbusAddress->setText(address);
        Click(dialog->ok);
        QVERIFY(!dialog->isVisible());
        QVERIFY(SavedSettings().modbusEnabled);
        QVERIFY(IndicatorShown());
        const QString tip = main().modbusIndicator->toolTip();
        QVERIFY2(tip.startsWith(QStringLiteral("Modbus: cannot listen on ") + address),
                 qPrintable(tip));
        // The indicator is drawn red and the status line names the busy port.
        QVERIFY(main().modbusIndicator->styleSheet().contains(QStringLiteral("#c00000")));
        QCOMPARE(app_.mainStatus(),
                 QStringLiteral("Modbus: port %1 in use").arg(blocker->serverPort()));

        // The same choice again, once the port is free, serves.
        const quint16 port = blocker->serverPort();
        // Frees the port; the dialog still holds the failed address.
        blocker.reset();
        dialog = OpenDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->modbusAddress->text(), address);
        Click(dialog->ok);
        QCOMPARE(ServedPort(), int{port});
        QVERIFY(ModbusOnce(port, ModbusTable::Input, 0, kHead).failure.isEmpty());
    }

    // The register follows the device check and a frame sent with another mode.
    void evaluationModeFollowsTheCheckAndTheSentFrame() {
        QVERIFY(Start(true, "127.0.0.1:0"));
        const int port = ServedPort();
        QVERIFY2(port > 0, qPrintable(main().modbusIndicator->toolTip()));
        const auto mode = [this] {
            return app_.state().frame.Get(korvo::params::CommonField::EvalMode);
        };
        const ModbusReply checked = ModbusOnce(port, ModbusTable::Input, kEvalMode, 1);
        QCOMPARE(checked.registers, std::vector<std::uint16_t>{static_cast<std::uint16_t>(mode())});

        QComboBox* evalMode = app_.panels().Para0Panel().DropEvalMode;
        // Picks a mode different from the current one: 2, or 3 when the current one is 2.
        const int other = mode() == 2 ? 3 : 2;
        evalMode->setCurrentIndex(other);
        // activated is emitted by hand, as setCurrentIndex alone does not raise it.
        emit evalMode->activated(other);
        Click(main().BTNSend);
        // Waits until the sent frame holds the new mode before polling the register.
        QTRY_COMPARE(mode(), std::uint32_t(other));
        const ModbusReply sent = ModbusOnce(port, ModbusTable::Input, kEvalMode, 1);
        QCOMPARE(sent.registers, std::vector<std::uint16_t>{static_cast<std::uint16_t>(other)});
    }

    void theSettingsFileSwitchesItOnAtTheStart() {
        QVERIFY(Start(true, "127.0.0.1:0"));
        QVERIFY(IndicatorShown());
        const int port = ServedPort();
        QVERIFY2(port > 0, qPrintable(main().modbusIndicator->toolTip()));
        const ModbusReply head = ModbusOnce(port, ModbusTable::Input, 0, kHead);
        QVERIFY2(head.failure.isEmpty(), qPrintable(head.failure));
        QCOMPARE(head.registers.size(), kHead);
        // The close sequence closes the port with the program.
        EndRun();
        QVERIFY(!ModbusOnce(port, ModbusTable::Input, 0, kHead).failure.isEmpty());
    }
};

QTEST_MAIN(PublishModbusTest)
#include "publish_modbus_test.moc"
