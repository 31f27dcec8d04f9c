// The displays of both layouts against korvo-sim with a moving object, so that every cycle
// brings new values: however a transfer ends, the last cycle's values and the closing text are
// on the displays when the loop returns; while cycles run, the displays are written at most
// once per screen interval.
//
// A transfer runs inside the START button's callback, so a click returns only when the loop has
// ended; everything a test does meanwhile is scheduled on timers before the click.
#include "app/handlers/measurement_values.h"
#include "measure/screen_pace.h"
#include "shell_fixture.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>

using korvo::measure::TransferState;

namespace {

const QString kArrowOut = QStringLiteral("Transmission successful  ---> Line Ok!");
const QString kArrowIn = QStringLiteral("Transmission successful <---  Line Ok!");

} // namespace

class DisplayPacingTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    bool Start(QStringList simArgs, bool touchLayout) {
        if (!StartSimAndApp(std::move(simArgs)) || !app_.startup.Ready()) {
            return false;
        }
        if (touchLayout) {
            Click(app_.panels().PANEL().TOGGBTNtouchpanel);
            Click(touch().TTOGG_Num);
        }
        return app_.state().touchMode == touchLayout;
    }

    Ui::PANEL& main() { return app_.panels().PANEL(); }
    Ui::TSDPANEL& touch() { return app_.panels().TSDPANEL(); }
    QPushButton* RunButton(bool touchLayout) {
        return touchLayout ? touch().BTNRun : main().BTNRun;
    }
    QPushButton* StopButton(bool touchLayout) {
        return touchLayout ? touch().BTNStop : main().BTNStop;
    }
    QLabel* StatusLine(bool touchLayout) {
        return touchLayout ? touch().statusLine : main().statusLine;
    }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void At(int ms, std::function<void()> action) { QTimer::singleShot(ms, this, action); }

    // Clicks Run and returns the loop's wall time once it has ended. A late STOP keeps a broken
    // loop from hanging the run.
    qint64 RunUntilEnded(bool touchLayout) {
        QTimer safetyStop;
        safetyStop.setSingleShot(true);
        connect(&safetyStop, &QTimer::timeout, this,
                [this, touchLayout] { Click(StopButton(touchLayout)); });
        safetyStop.start(20000);
        QElapsedTimer wall;
        wall.start();
        Click(RunButton(touchLayout));
        return wall.elapsed();
    }

    // What the displays of the layout show against the last frame the loop took in.
    void CompareWithLastFrame(bool touchLayout) {
        const korvo::measure::MeasurementFrame& m = app_.state().measurement;
        if (touchLayout) {
            Ui::TouchNumPanel& n = app_.panels().TouchNumPanel();
            QCOMPARE(n.NDISPresult->value(), m.MeasValueUm() / 1000.0);
            QCOMPARE(n.NDISPsensorValue1->value(), m.Value28Um() / 1000.0);
            QCOMPARE(touch().GRAPHposMaster->cursor1()->x, static_cast<double>(m.MasterPos()));
            QCOMPARE(touch().GRAPHposSlave->cursor1()->x, static_cast<double>(m.SlavePos()));
        } else {
            QCOMPARE(main().NDISPmasterPos->text(), QString::number(m.MasterPos()));
            QCOMPARE(main().NDISPslavePos->text(), QString::number(m.SlavePos()));
            QCOMPARE(main().NDISPmasterValue->text(),
                     QString::number(m.Value28Um() / 1000.0, 'f', korvo::app::kMillimetreDecimals));
            QCOMPARE(main().NDISPresult->text(),
                     QString::number(m.MeasValueUm() / 1000.0, 'f', korvo::app::kResultDecimals));
        }
        // The strip chart of the layout took the last point too.
        const korvo::ui::StripChart* chart =
            touchLayout ? app_.panels().TouchGraphPanel().STRIPChart : main().STRIPChart;
        QCOMPARE(chart->view().traces[5].values.back(), static_cast<double>(m.MasterPos()));
        QCOMPARE(chart->view().traces[6].values.back(), static_cast<double>(m.SlavePos()));
    }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    void displaysAreCurrentWhenTheTransferEnds_data() {
        QTest::addColumn<bool>("touchLayout");
        QTest::addColumn<bool>("byStop");
        QTest::addColumn<QString>("closingText");
        QTest::newRow("main window, STOP") << false << true << "Data-Transfer Stopped!";
        QTest::newRow("main window, line fails") << false << false << "Timeout RS232 Line!";
        QTest::newRow("touch layout, STOP") << true << true << "RS232 data-transfer stopped!";
        QTest::newRow("touch layout, line fails") << true << false << "Timeout TCP-Server-error!";
    }

    void displaysAreCurrentWhenTheTransferEnds() {
        QFETCH(bool, touchLayout);
        QFETCH(bool, byStop);
        QFETCH(QString, closingText);
        // Closing the connection after a few hundred requests fails the transfer in the middle
        // of a burst of cycles, right after one whose values no push has shown yet.
        QStringList simArgs;
        if (!byStop) {
            simArgs << QStringLiteral("--close-after") << QStringLiteral("400");
        }
        QVERIFY(Start(simArgs, touchLayout));
        if (byStop) {
            At(300, [this, touchLayout] { Click(StopButton(touchLayout)); });
        }
        RunUntilEnded(touchLayout);
        QCOMPARE(app_.context().access.transferState(),
                 byStop ? TransferState::Stopped : TransferState::Failed);
        CompareWithLastFrame(touchLayout);
        QCOMPARE(StatusLine(touchLayout)->text(), closingText);
        // Nothing stored is left for a later push to write over the closing text.
        QTest::qWait(100);
        QCOMPARE(StatusLine(touchLayout)->text(), closingText);
        CompareWithLastFrame(touchLayout);
    }

    void displaysAreWrittenAtMostOncePerScreenInterval_data() {
        QTest::addColumn<bool>("touchLayout");
        QTest::newRow("main window") << false;
        QTest::newRow("touch layout") << true;
    }

    // Counted, not timed: over the loop's whole run there are no more writes than screen
    // intervals, however many cycles came.
    void displaysAreWrittenAtMostOncePerScreenInterval() {
        QFETCH(bool, touchLayout);
        QVERIFY(Start({}, touchLayout));
        int valueWrites = 0;
        if (touchLayout) {
            connect(app_.panels().TouchNumPanel().NDISPsensorValue1, &QDoubleSpinBox::valueChanged,
                    this, [&] { ++valueWrites; });
        } else {
            connect(main().NDISPmasterValue, &QLineEdit::textChanged, this, [&] { ++valueWrites; });
        }
        QSet<QString> statusSeen;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this,
                [&] { statusSeen << StatusLine(touchLayout)->text(); });
        sampler.start(3);
        const korvo::app::DisplayPacer& pacer = app_.context().displays.PacerOf(touchLayout);
        const long pushesBefore = pacer.pushes();
        const qsizetype requestsBefore = korvo::test::LoggedRequests(simLogFile()).size();
        At(600, [this, touchLayout] { Click(StopButton(touchLayout)); });
        const qint64 ms = RunUntilEnded(touchLayout);
        sampler.stop();
        const qsizetype cycles = korvo::test::LoggedRequests(simLogFile()).size() - requestsBefore;
        const long pushes = pacer.pushes() - pushesBefore;

        const qint64 intervals = ms / korvo::measure::kScreenInterval.count();
        const QString counts = QStringLiteral("%1 pushes, %2 value writes, %3 cycles in %4 ms")
                                   .arg(pushes)
                                   .arg(valueWrites)
                                   .arg(cycles)
                                   .arg(ms);
        QVERIFY2(valueWrites >= 1 && valueWrites <= pushes, qPrintable(counts));
        // One at the start, one per interval, and the flush at the end.
        QVERIFY2(pushes <= intervals + 2, qPrintable(counts));
        QVERIFY2(statusSeen.contains(kArrowOut) || statusSeen.contains(kArrowIn),
                 qPrintable(QStringList(statusSeen.values()).join(" | ")));
    }
};

QTEST_MAIN(DisplayPacingTest)
#include "display_pacing_test.moc"
