// An up/down press of the touch numeric page during a running measurement transfer against
// korvo-sim: the press ends the transfer before the value changes, and the value changes only
// on the release; a quick tap during the touch loop shows the value that Send sends.
//
// The transfer is the measurement loop started by START; the touch layout is switched on while
// it runs, as the touch page's own loop would leave things when the arrow is pressed.
#include "app/handlers/page_controls.h"
#include "app/handlers/touch_numeric_entry.h"
#include "shell_fixture.h"
#include "ui_CalibPanel.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchPara0Panel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

class TouchEntryTransferTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    void arrowPressStopsTheTransferBeforeTheValueChanges() {
        QVERIFY(StartSimAndApp({QStringLiteral("--still")}));
        QVERIFY(app_.startup.Ready());
        auto& num = app_.panels().TouchNumPanel();
        auto& context = app_.context();
        QPushButton* up = num.PICBTNsetpUP;
        bool runningBefore = false;
        bool runningAfterPress = true;
        double valueAtPress = 0.0;
        qsizetype requestsAtPress = 0;
        QTimer::singleShot(400, this, [&] {
            runningBefore = context.access.TransferRunning();
            app_.state().touchMode = true;
            korvo::app::ShowMm(num.NDISPmmSetpoint, 20.0);
            QTest::mouseClick(num.NDISPmmSetpoint, Qt::LeftButton);
            requestsAtPress = korvo::test::LoggedRequests(simLogFile()).size();
            QTest::mousePress(up, Qt::LeftButton);
            runningAfterPress = context.access.TransferRunning();
            valueAtPress = num.NDISPmmSetpoint->value();
        });
        korvo::test::ClickUntilEnded(app_.panels().PANEL().BTNRun, app_.panels().PANEL().BTNStop,
                                     15000);
        QVERIFY(runningBefore);
        QVERIFY(!runningAfterPress);
        QCOMPARE(valueAtPress, 20.0);
        QCOMPARE(num.NDISPmmSetpoint->value(), 20.0);
        QCOMPARE(app_.panels().TSDPANEL().statusLine->text(),
                 QStringLiteral("RS232 data-transfer stopped!"));
        // The cycle on the line when the arrow was pressed ends the loop.
        QVERIFY(korvo::test::LoggedRequests(simLogFile()).size() <= requestsAtPress + 1);
        QTest::mouseRelease(up, Qt::LeftButton);
        QCOMPARE(num.NDISPmmSetpoint->value(), 20.001);
        QCOMPARE(app_.panels().TouchPara0Panel().numSetpoint->value(), 20.001);
        QCOMPARE(app_.panels().CalibPanel().numSetpoint->value(), 20.001);
        QVERIFY(!korvo::test::AnyOverlap(simLogFile()));
    }

    // A tap shorter than a cycle: press and release arrive together while the touch window's
    // own loop awaits a reply, so the cycle on the line ends after the step. The value shown
    // is the one the parameter pages hold and Send sends.
    void quickTapDuringTheTouchLoopShowsWhatSendSends_data() {
        QTest::addColumn<int>("group"); // 0 setpoint, 1 tolerance plus, 2 tolerance minus
        QTest::addColumn<bool>("up");
        QTest::newRow("setpoint up") << 0 << true;
        QTest::newRow("setpoint down") << 0 << false;
        QTest::newRow("tolerance plus up") << 1 << true;
        QTest::newRow("tolerance minus up") << 2 << true;
    }

    void quickTapDuringTheTouchLoopShowsWhatSendSends() {
        QFETCH(int, group);
        QFETCH(bool, up);
        using korvo::params::CommonField;
        QVERIFY(StartSimAndApp({QStringLiteral("--still")}));
        QVERIFY(app_.startup.Ready());
        QTest::mouseClick(app_.panels().PANEL().TOGGBTNtouchpanel, Qt::LeftButton);
        QVERIFY(app_.state().touchMode);
        auto& num = app_.panels().TouchNumPanel();
        auto& para0 = app_.panels().TouchPara0Panel();
        struct Group {
            QDoubleSpinBox* display;
            QPushButton* up;
            QPushButton* down;
            QDoubleSpinBox* page;
            CommonField field;
        };
        const Group groups[] = {
            {num.NDISPmmSetpoint, num.PICBTNsetpUP, num.PICBTNsetpDOWN, para0.numSetpoint,
             CommonField::SetpointUm},
            {num.NDISPmmTolPlus, num.PICBTNtolplusUP, num.PICBTNtolplusDOWN, para0.NUMToleranceUP,
             CommonField::UpperToleranceUm},
            {num.NDISPmmTolMinus, num.PICBTNtolminusUP, num.PICBTNtolminusDOWN,
             para0.NUMToleranceLO, CommonField::LowerToleranceUm},
        };
        const Group& g = groups[group];
        const double before = static_cast<std::int32_t>(app_.state().frame.Get(g.field)) / 1000.0;
        bool tappedWhileRunning = false;
        QTimer::singleShot(400, this, [&] {
            tappedWhileRunning = app_.context().access.TransferRunning();
            QTest::mouseClick(g.display, Qt::LeftButton);
            QTest::mouseClick(up ? g.up : g.down, Qt::LeftButton);
        });
        korvo::test::ClickUntilEnded(app_.panels().TSDPANEL().BTNRun,
                                     app_.panels().TSDPANEL().BTNStop, 15000);
        QVERIFY(tappedWhileRunning);
        QVERIFY(!app_.context().access.TransferRunning());
        const double stepped = before + (up ? 0.001 : -0.001);
        QCOMPARE(g.display->value(), stepped);
        QCOMPARE(g.page->value(), stepped);
        QTest::mouseClick(app_.panels().TSDPANEL().BTNSend, Qt::LeftButton);
        QCOMPARE(static_cast<std::int32_t>(app_.state().frame.Get(g.field)),
                 static_cast<std::int32_t>(std::lround(g.display->value() * 1000.0)));
        QVERIFY(!korvo::test::AnyOverlap(simLogFile()));
    }
};

QTEST_MAIN(TouchEntryTransferTest)
#include "touch_entry_transfer_test.moc"
