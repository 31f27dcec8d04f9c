// The touch layout's measurement and video transfers on the real widgets against korvo-sim:
// the touch displays filled from the frames the sim sent, the page toggles during a transfer,
// link failures on the touch status line, and one exchange at a time on the line.
//
// A transfer runs inside the Run (or Video) button's callback, so a click returns only when the
// loop has ended; everything a test does meanwhile is scheduled on timers before the click.
#include "shell_fixture.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"
#include "ui/statistics_page.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchValuesPanel.h"
#include "ui_TouchVideoPanel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>

using korvo::measure::TransferState;

namespace {

const QString kStoppedByStop = QStringLiteral("RS232 data-transfer stopped!");
const QString kMeasurement = QStringLiteral("order=8 param=0");
const QString kVideo = QStringLiteral("order=9 param=0");

QString Colour(QWidget* w, const char* property) {
    return w->property(property).toString();
}

} // namespace

class TouchTransferTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    QString logFile() const { return QDir(dir_->path()).filePath(QStringLiteral("sim.log")); }

    bool Start(QStringList simArgs, bool pty = false) {
        if (!StartSimAndApp(std::move(simArgs), pty) || !app_.startup.Ready()) {
            return false;
        }
        // Into the touch layout as the operator goes there: the main window's touch toggle.
        Click(app_.panels().PANEL().TOGGBTNtouchpanel);
        return app_.state().touchMode;
    }

    Ui::TSDPANEL& touch() { return app_.panels().TSDPANEL(); }
    QString touchStatus() { return touch().statusLine->text(); }
    bool Shown(korvo::ui::PanelId id) { return app_.panels().Widget(id)->isVisible(); }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void At(int ms, std::function<void()> action) { QTimer::singleShot(ms, this, action); }

    // Clicks Run (or Video) and returns once the loop has ended.
    void RunUntilEnded(QPushButton* start) { korvo::test::ClickUntilEnded(start, touch().BTNStop); }

    QStringList requests() { return korvo::test::LoggedRequests(logFile()); }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    void touchRunFillsTheTouchDisplaysFromTheFrames() {
        QVERIFY(Start({QStringLiteral("--still")}));
        Click(touch().TTOGG_Num);
        QSet<QString> statusSeen;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] { statusSeen << touchStatus(); });
        sampler.start(3);
        struct During {
            TransferState state = TransferState::Stopped;
            bool runUsable = true, videoUsable = true, getUsable = true, stopUsable = false;
            bool idleShown = true;
            QString runColour, statusBackground;
        } during;
        At(400, [&] {
            Ui::TSDPANEL& t = touch();
            during = {app_.context().access.transferState(),
                      t.BTNRun->isEnabled(),
                      t.BTNVideo->isEnabled(),
                      t.BTNGet->isEnabled(),
                      t.BTNStop->isEnabled(),
                      t.labelIdle->isVisible(),
                      Colour(t.BTNRun, "korvoBackground"),
                      Colour(t.statusLine, "korvoBackground")};
            Click(t.BTNStop);
        });
        RunUntilEnded(touch().BTNRun);
        sampler.stop();

        QCOMPARE(during.state, TransferState::Running);
        QVERIFY(!during.runUsable && !during.videoUsable && !during.getUsable);
        QVERIFY(during.stopUsable);
        QVERIFY(!during.idleShown);
        QCOMPARE(during.runColour, QStringLiteral("#a0dc42"));
        QCOMPARE(during.statusBackground, QStringLiteral("#f0f0f0"));
        QVERIFY(statusSeen.contains(QStringLiteral("Transmission successful  ---> Line Ok!")));
        QVERIFY(statusSeen.contains(QStringLiteral("Transmission successful <---  Line Ok!")));

        // The sim holds still, so the last frame is the one every display shows.
        const korvo::measure::MeasurementFrame& m = app_.state().measurement;
        QVERIFY(m.MasterPos() > 0);
        Ui::TouchNumPanel& n = app_.panels().TouchNumPanel();
        QCOMPARE(n.NDISPresult->value(), m.MeasValueUm() / 1000.0);
        QCOMPARE(n.NDISPaltResult1->value(), m.HoldValueAUm() / 1000.0);
        QCOMPARE(n.NDISPaltResult2->value(), m.HoldValueBUm() / 1000.0);
        QCOMPARE(n.NDISPsensorValue1->value(), m.Value28Um() / 1000.0);
        QCOMPARE(n.NDISPsensorValue2->value(), m.Value32Um() / 1000.0);
        const auto& frame = app_.state().frame;
        QCOMPARE(n.NDISPmmSetpoint->value(),
                 frame.Get(korvo::params::CommonField::SetpointUm) / 1000.0);
        // Exactly one tolerance lamp is lit on the numeric page.
        int lit = 0;
        for (QLabel* lamp : {n.LEDtolHigh, n.LEDtolOk, n.LEDtolLow}) {
            lit += lamp->styleSheet().contains(QStringLiteral("#404040")) ? 0 : 1;
        }
        QCOMPARE(lit, 1);
        QCOMPARE(touch().GRAPHposMaster->cursor1()->x, static_cast<double>(m.MasterPos()));
        QCOMPARE(touch().GRAPHposSlave->cursor1()->x, static_cast<double>(m.SlavePos()));
        // The touch chart took the cycles' values into the shared history.
        const auto& chart = app_.panels().TouchGraphPanel().STRIPChart->view();
        QCOMPARE(chart.traces[1].values.back(), m.MeasValueUm() / 1000.0);
        QCOMPARE(chart.traces[5].values.back(), static_cast<double>(m.MasterPos()));

        QCOMPARE(touchStatus(), kStoppedByStop);
        QVERIFY(touch().BTNRun->isEnabled() && touch().BTNVideo->isEnabled());
        QVERIFY(requests().count(kMeasurement) > 2);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    // Left for the page toggles' press phase against a running measurement transfer.
    void graphPageDuringTheMeasurementKeepsItRunning() {
        QVERIFY(Start({QStringLiteral("--still")}));
        Click(touch().TTOGG_Num);
        struct During {
            TransferState state = TransferState::Stopped;
            bool graphShown = false;
            double stripResult = 0.0;
        } during;
        At(300, [&] { Click(touch().TTOGG_Graph); });
        At(700, [&] {
            during = {app_.context().access.transferState(),
                      Shown(korvo::ui::PanelId::TouchGraphPanel),
                      app_.panels().TouchValuesPanel().NDISPresult->value()};
            Click(touch().BTNStop);
        });
        RunUntilEnded(touch().BTNRun);
        QCOMPARE(during.state, TransferState::Running);
        QVERIFY(during.graphShown);
        // The values strip under the graph page shows the transfer's values.
        QCOMPARE(during.stripResult, app_.state().measurement.MeasValueUm() / 1000.0);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    void graphPageDuringTheMeasurementKeepsRunGreenAndDimmed() {
        QVERIFY(Start({QStringLiteral("--still")}));
        Click(touch().TTOGG_Num);
        struct During {
            TransferState state = TransferState::Stopped;
            bool runUsable = true, videoUsable = true, getUsable = true;
            QString runColour;
        } during;
        At(300, [&] { Click(touch().TTOGG_Graph); });
        At(700, [&] {
            Ui::TSDPANEL& t = touch();
            during = {app_.context().access.transferState(), t.BTNRun->isEnabled(),
                      t.BTNVideo->isEnabled(), t.BTNGet->isEnabled(),
                      Colour(t.BTNRun, "korvoBackground")};
            Click(t.BTNStop);
        });
        RunUntilEnded(touch().BTNRun);
        QCOMPARE(during.state, TransferState::Running);
        QVERIFY(!during.runUsable && !during.videoUsable && !during.getUsable);
        QCOMPARE(during.runColour, QStringLiteral("#a0dc42"));
    }

    void touchVideoPlotsOnTheVideoPage() {
        QVERIFY(Start({QStringLiteral("--still")}));
        Click(touch().TTOGG_Calibrate);
        struct During {
            bool videoPageShown = false, valuesShown = false, numShown = true;
            bool teachUsable = true, sendUsable = true, ramUsable = true, eepromUsable = true;
            QString videoColour;
        } during;
        At(500, [&] {
            Ui::TSDPANEL& t = touch();
            during = {Shown(korvo::ui::PanelId::TouchVideoPanel),
                      Shown(korvo::ui::PanelId::TouchValuesPanel),
                      Shown(korvo::ui::PanelId::TouchNumPanel),
                      t.ButtonTeach->isEnabled(),
                      t.BTNSend->isEnabled(),
                      t.RBTRam->isEnabled(),
                      t.RBTEeprom->isEnabled(),
                      Colour(t.BTNVideo, "korvoBackground")};
            Click(t.BTNStop);
        });
        RunUntilEnded(touch().BTNVideo);
        QVERIFY(during.videoPageShown && during.valuesShown && !during.numShown);
        QVERIFY(!during.teachUsable && !during.sendUsable);
        QVERIFY(!during.ramUsable && !during.eepromUsable);
        QCOMPARE(during.videoColour, QStringLiteral("#a0dc42"));
        // Every page toggle but Calibrate went off.
        QVERIFY(touch().TTOGG_Calibrate->isChecked());
        QVERIFY(!touch().TTOGG_Num->isChecked() && !touch().TTOGG_Graph->isChecked());

        const auto& page = app_.panels().TouchVideoPanel();
        const auto& plot = page.GRAPHVideoMaster->plot();
        QVERIFY(!plot.traces.empty());
        QCOMPARE(page.GRAPHVideoMaster->xRange().min, 1.0);
        QVERIFY(!page.GRAPHVideoSlave->plot().traces.empty());
        QVERIFY(app_.panels().PANEL().GRAPHVideoMaster->plot().traces.empty());
        QVERIFY(app_.panels().PANEL().GRAPHVideoSlave->plot().traces.empty());
        // The value display ran in the video cycles too: the values strip shows the frame.
        QCOMPARE(app_.panels().TouchValuesPanel().NDISPword1->value(),
                 static_cast<double>(app_.state().measurement.MasterPos()));
        QVERIFY(requests().count(kVideo) > 1);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    // A sensor that reports a shorter line than the position scale still sends positions and
    // video over the whole scale: the position graphs and the video page span the same line,
    // and a shadow beyond the sensor's pixel count stands where it is, not pinned to the end.
    void shortSensorLineGraphsSpanTheLineOfTheVideoPage() {
        QVERIFY(
            Start({QStringLiteral("--still"), QStringLiteral("--pixels"), QStringLiteral("2048")}));
        const double sensorLine = app_.state().device.hardwareInfo.PixelCount();
        QCOMPARE(sensorLine, 2048.0);
        Click(touch().TTOGG_Num);
        At(400, [&] { Click(touch().BTNStop); });
        RunUntilEnded(touch().BTNRun);
        const double slavePos = app_.state().measurement.SlavePos();
        QVERIFY2(slavePos > sensorLine, "the still sim's SLAVE shadow lies beyond 2048");
        QCOMPARE(touch().GRAPHposSlave->cursor1()->x, slavePos);

        At(400, [&] { Click(touch().BTNStop); });
        RunUntilEnded(touch().BTNVideo);
        korvo::ui::VideoGraph* video = app_.panels().TouchVideoPanel().GRAPHVideoMaster;
        const auto& points = video->plot().traces.at(0).points;
        QVERIFY(points.size() > 1);
        // The last sample stands for the last span of positions: the axis reaches its end.
        const double step = points[1].x - points[0].x;
        QVERIFY(video->xRange().max >= points.back().x + step);
        for (korvo::ui::EvalGraph* graph : {touch().GRAPHposMaster, touch().GRAPHposSlave}) {
            QCOMPARE(graph->xMin(), video->xRange().min);
            QCOMPARE(graph->xMax(), video->xRange().max);
        }
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    void anyPageToggleStopsTheTouchVideo_data() {
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<bool>("stopTextStays");
        for (const char* name : {"TTOGG_Para0", "TTOGG_Para1", "TTOGG_Para2", "TTOGG_Num",
                                 "TTOGG_Graph", "TTOGG_Calibrate"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        }
        // These two write their own text when they open their page.
        QTest::newRow("TTOGG_Recorder") << QStringLiteral("TTOGG_Recorder") << false;
        QTest::newRow("TTOGG_Connect") << QStringLiteral("TTOGG_Connect") << false;
    }

    void anyPageToggleStopsTheTouchVideo() {
        QFETCH(QString, toggle);
        QFETCH(bool, stopTextStays);
        QVERIFY(Start({QStringLiteral("--still")}));
        QPushButton* button =
            app_.panels().Widget(korvo::ui::PanelId::TSDPANEL)->findChild<QPushButton*>(toggle);
        QVERIFY(button);
        qsizetype videoAtToggle = 0;
        At(400, [&] {
            videoAtToggle = requests().count(kVideo);
            Click(button);
        });
        RunUntilEnded(touch().BTNVideo);
        QCOMPARE(app_.context().access.transferState(), TransferState::Stopped);
        QVERIFY(!app_.state().videoRequested);
        QVERIFY(videoAtToggle > 0);
        QTest::qWait(150);
        QVERIFY(requests().count(kVideo) <= videoAtToggle + 1);
        if (stopTextStays) {
            QCOMPARE(touchStatus(), kStoppedByStop);
        }
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    void linkFailureEndsTheTouchLoopWithItsText_data() {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<bool>("pty");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("text");
        QTest::newRow("measurement, TCP") << QStringList{"--silent-order", "8"} << false << false
                                          << QStringLiteral("Timeout TCP-Server-error!");
        QTest::newRow("measurement, pty") << QStringList{"--silent-order", "8"} << true << false
                                          << QStringLiteral("Timeout RS232-Line!");
        QTest::newRow("video, TCP, no video reply")
            << QStringList{"--silent-order", "9"} << false << true
            << QStringLiteral("Timeout RS232-Line!");
        QTest::newRow("video, TCP, no measurement reply")
            << QStringList{"--silent-order", "8"} << false << true
            << QStringLiteral("Timeout RS232-Line!");
    }

    void linkFailureEndsTheTouchLoopWithItsText() {
        QFETCH(QStringList, simArgs);
        QFETCH(bool, pty);
        QFETCH(bool, video);
        QFETCH(QString, text);
        QVERIFY(Start(simArgs, pty));
        Ui::TSDPANEL& t = touch();
        RunUntilEnded(video ? t.BTNVideo : t.BTNRun);
        QCOMPARE(app_.context().access.transferState(), TransferState::Failed);
        QCOMPARE(touchStatus(), text);
        QVERIFY(!app_.state().videoRequested);
        // The buttons the loop dimmed stay dimmed until STOP.
        QVERIFY(!t.BTNRun->isEnabled() && !t.BTNVideo->isEnabled() && !t.BTNGet->isEnabled());
        // Nothing looks as if it still ran: no green start button, the STOPPED label shown.
        QCOMPARE(Colour(t.BTNRun, "korvoBackground"), QStringLiteral("#e0e0e0"));
        QCOMPARE(Colour(t.BTNVideo, "korvoBackground"), QStringLiteral("#e0e0e0"));
        QVERIFY(t.labelIdle->isVisible());
        if (video) {
            QVERIFY(!t.ButtonTeach->isEnabled() && !t.BTNSend->isEnabled());
        } else {
            // The measurement loop closes with the main window's end step.
            QCOMPARE(app_.mainStatus(), QStringLiteral("Timeout RS232 Line!"));
        }
        Click(t.BTNStop);
        QVERIFY(t.BTNRun->isEnabled() && t.BTNVideo->isEnabled() && t.BTNGet->isEnabled());
        QCOMPARE(touchStatus(), kStoppedByStop);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    // The way out leaves the Calibrate toggle as it is and hides neither the calibration page
    // nor the values strip; coming back shows the numeric page alone and in front all the
    // same, whatever page (or transfer) was left.
    void reenteringShowsTheNumericPageAloneInFront_data() {
        QTest::addColumn<QString>("left");
        QTest::newRow("calibration page") << QStringLiteral("TTOGG_Calibrate");
        QTest::newRow("graph page") << QStringLiteral("TTOGG_Graph");
        QTest::newRow("video page, transfer running") << QStringLiteral("BTNVideo");
    }

    void reenteringShowsTheNumericPageAloneInFront() {
        QFETCH(QString, left);
        QVERIFY(Start({QStringLiteral("--still")}));
        QWidget* tsd = app_.panels().Widget(korvo::ui::PanelId::TSDPANEL);
        auto* button = tsd->findChild<QPushButton*>(left);
        QVERIFY(button);
        if (button == touch().BTNVideo) {
            At(400, [&] { Click(touch().BTNexittouch); });
            RunUntilEnded(button);
        } else {
            Click(button);
            Click(touch().BTNexittouch);
        }
        QVERIFY(!app_.state().touchMode);
        Click(app_.panels().PANEL().TOGGBTNtouchpanel);
        QVERIFY(app_.state().touchMode);

        using korvo::ui::PanelId;
        for (PanelId id :
             {PanelId::TouchGraphPanel, PanelId::TouchValuesPanel, PanelId::TouchRecorderPanel,
              PanelId::TouchVideoPanel, PanelId::TouchPara0Panel, PanelId::TouchPara1Panel,
              PanelId::TouchPara2Panel, PanelId::TouchCalibPanel, PanelId::TouchConnectPanel}) {
            QVERIFY2(!Shown(id), korvo::ui::PanelName(id));
        }
        QVERIFY(Shown(PanelId::TouchNumPanel));
        QVERIFY(!app_.context().statistics.touch->isVisible());
        // Each group of the numeric page is what a finger there reaches.
        Ui::TouchNumPanel& n = app_.panels().TouchNumPanel();
        for (QWidget* display :
             {static_cast<QWidget*>(n.NDISPmmSetpoint), static_cast<QWidget*>(n.NDISPmmTolPlus),
              static_cast<QWidget*>(n.NDISPmmTolMinus)}) {
            QWidget* reached = tsd->childAt(display->mapTo(tsd, display->rect().center()));
            QVERIFY2(reached == display || display->isAncestorOf(reached),
                     qPrintable(display->objectName()));
        }
        QList<QString> on;
        for (QPushButton* toggle : tsd->findChildren<QPushButton*>()) {
            if (toggle->objectName().startsWith(QStringLiteral("TTOGG_")) && toggle->isChecked()) {
                on << toggle->objectName();
            }
        }
        QCOMPARE(on, QList<QString>{QStringLiteral("TTOGG_Num")});
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }

    // STOP brings the touch buttons back while the last reply is still awaited; a Run clicked
    // then waits for the link instead of starting an exchange beside that one.
    void runClickedDuringAReplyWaitStartsNoSecondExchange() {
        QVERIFY(Start({QStringLiteral("--still"), QStringLiteral("--delay-order"),
                       QStringLiteral("8"), QStringLiteral("--delay-ms"), QStringLiteral("300")}));
        bool runUsableAfterStop = false;
        qsizetype atRestart = 0;
        At(100, [&] {
            Click(touch().BTNStop);
            runUsableAfterStop = touch().BTNRun->isEnabled();
            atRestart = requests().count(kMeasurement);
            Click(touch().BTNRun);
        });
        At(1500, [&] { Click(touch().BTNStop); });
        RunUntilEnded(touch().BTNRun);
        QTest::qWait(400);
        QVERIFY(runUsableAfterStop);
        // The kept start ran once the first loop had let the link go.
        QVERIFY(requests().count(kMeasurement) > atRestart);
        QVERIFY(!korvo::test::AnyOverlap(logFile()));
    }
};

QTEST_MAIN(TouchTransferTest)
#include "touch_transfer_test.moc"
