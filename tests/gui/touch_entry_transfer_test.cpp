// An up/down press of the touch numeric page during a running measurement transfer against
// korvo-sim: the press ends the transfer before the value changes, and the value changes only
// on the release.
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

class TouchEntryTransferTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    QString logFile() const { return QDir(dir_->path()).filePath(QStringLiteral("sim.log")); }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    void arrowPressStopsTheTransferBeforeTheValueChanges() {
        QVERIFY(sim_.Start(
            {QStringLiteral("--still"), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")},
            logFile()));
        QVERIFY(korvo::test::WriteSettings(dir_->path(), korvo::test::TcpSettings(sim_.tcpPort())));
        QVERIFY(app_.Start(dir_->path()));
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
            requestsAtPress = korvo::test::LoggedRequests(logFile()).size();
            QTest::mousePress(up, Qt::LeftButton);
            runningAfterPress = context.access.TransferRunning();
            valueAtPress = num.NDISPmmSetpoint->value();
        });
        // A STOP long after the press keeps a broken loop from hanging the run.
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, this,
                [&] { QTest::mouseClick(app_.panels().PANEL().BTNStop, Qt::LeftButton); });
        safety.start(15000);
        QTest::mouseClick(app_.panels().PANEL().BTNRun, Qt::LeftButton);
        safety.stop();
        QVERIFY(runningBefore);
        QVERIFY(!runningAfterPress);
        QCOMPARE(valueAtPress, 20.0);
        QCOMPARE(num.NDISPmmSetpoint->value(), 20.0);
        QCOMPARE(app_.panels().TSDPANEL().statusLine->text(),
                 QStringLiteral("RS232 data-transfer stopped!"));
        // The cycle on the line when the arrow was pressed ends the loop.
        QVERIFY(korvo::test::LoggedRequests(logFile()).size() <= requestsAtPress + 1);
        QTest::mouseRelease(up, Qt::LeftButton);
        QCOMPARE(num.NDISPmmSetpoint->value(), 20.001);
        QCOMPARE(app_.panels().TouchPara0Panel().numSetpoint->value(), 20.001);
        QCOMPARE(app_.panels().CalibPanel().numSetpoint->value(), 20.001);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }
};

QTEST_MAIN(TouchEntryTransferTest)
#include "touch_entry_transfer_test.moc"
