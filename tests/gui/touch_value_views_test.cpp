// The touch value display on the real widgets, fed a measurement frame of the test's choosing:
// which page's displays a cycle writes, the tolerance lamps at a limit, the analogue-out
// selection, and the position graphs of the touch window.
#include "app/handlers/touch_transfer_views.h"
#include "app/handlers/touch_value_views.h"
#include "app/handlers/transfer_cycle.h"
#include "flush_displays.h"
#include "measurement_frame_builder.h"
#include "offline_app_fixture.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchCalibPanel.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchRecorderPanel.h"
#include "ui_TouchValuesPanel.h"
#include "ui_TouchVideoPanel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using korvo::cycle::CycleKind;
using korvo::params::CommonField;
using korvo::test::MakeMeasurementFrame;
using korvo::test::MeasurementFields;

namespace {

bool Lit(QLabel* lamp) {
    return !lamp->styleSheet().contains(QStringLiteral("#404040"));
}

QString TextColour(QWidget* w) {
    return w->property("korvoText").toString();
}

} // namespace

class TouchValueViewsTest : public QObject, public korvo::test::OfflineAppFixture {
    Q_OBJECT

  private:
    Ui::TSDPANEL& tsd() { return panels().TSDPANEL(); }

    // Setpoint 10 mm, 1 mm either side, and the page toggle of the test on.
    void Prepare(QPushButton* Ui::TSDPANEL::*page) {
        state().touchMode = true;
        auto& f = state().frame;
        f.Set(CommonField::SetpointUm, 10000);
        f.Set(CommonField::UpperToleranceUm, 1000);
        f.Set(CommonField::LowerToleranceUm, 1000);
        f.Set(CommonField::HardwareMode, 0);
        f.Set(CommonField::AnalogOutMode, 0);
        state().eval.ReferenceUm = 10000;
        state().eval.UpperLimitUm = 11000;
        state().eval.LowerLimitUm = 9000;
        for (auto toggle : {&Ui::TSDPANEL::TTOGG_Num, &Ui::TSDPANEL::TTOGG_Graph,
                            &Ui::TSDPANEL::TTOGG_Recorder, &Ui::TSDPANEL::TTOGG_Calibrate}) {
            (tsd().*toggle)->setChecked(toggle == page);
        }
    }

    // The panel's cycle over a frame of the test's choosing, shown by the touch views: the
    // evaluation alone, as a video cycle has it, or a measurement cycle with its chart point.
    void Cycle(const MeasurementFields& fields, CycleKind kind = CycleKind::Video) {
        state().measurement = MakeMeasurementFrame(fields);
        korvo::cycle::CycleResult result = korvo::app::TransferCycle(context()).Evaluate(kind);
        if (kind == CycleKind::Measurement) {
            korvo::app::ShowTouchMeasurementCycle(context(), result);
        } else {
            korvo::app::ShowTouchValues(context(), result.lampLimits);
        }
        korvo::test::FlushDisplays(context());
    }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    void lampsAtALimit_data() {
        QTest::addColumn<int>("valueUm");
        QTest::addColumn<bool>("high");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("colour");
        QTest::newRow("on the upper limit") << 11000 << false << true << false << "#008000";
        QTest::newRow("above") << 11001 << true << false << false << "#ff0000";
        QTest::newRow("on the lower limit") << 9000 << false << true << false << "#008000";
        QTest::newRow("below") << 8999 << false << false << true << "#ff0000";
    }

    void lampsAtALimit() {
        QFETCH(int, valueUm);
        QFETCH(bool, high);
        QFETCH(bool, ok);
        QFETCH(bool, low);
        QFETCH(QString, colour);
        {
            Prepare(&Ui::TSDPANEL::TTOGG_Num);
            Cycle({.measValueUm = valueUm});
            Ui::TouchNumPanel& n = panels().TouchNumPanel();
            QCOMPARE(Lit(n.LEDtolHigh), high);
            QCOMPARE(Lit(n.LEDtolOk), ok);
            QCOMPARE(Lit(n.LEDtolLow), low);
            QCOMPARE(TextColour(n.NDISPresult), colour);
            QCOMPARE(n.NDISPresult->value(), valueUm / 1000.0);
        }
        {
            // With the graph page the lamps switch there; the numeric page's keep their state.
            Prepare(&Ui::TSDPANEL::TTOGG_Graph);
            Ui::TouchNumPanel& n = panels().TouchNumPanel();
            const QString numOkBefore = n.LEDtolOk->styleSheet();
            Cycle({.measValueUm = valueUm == 11000 ? 12000 : 11000});
            Cycle({.measValueUm = valueUm});
            Ui::TouchGraphPanel& g = panels().TouchGraphPanel();
            QCOMPARE(Lit(g.LEDtolHigh), high);
            QCOMPARE(Lit(g.LEDtolOk), ok);
            QCOMPARE(Lit(g.LEDtolLow), low);
            QCOMPARE(n.LEDtolOk->styleSheet(), numOkBefore);
            QCOMPARE(TextColour(panels().TouchValuesPanel().NDISPresult), colour);
            QCOMPARE(TextColour(panels().TouchValuesPanel().NDISPword3), colour);
        }
    }

    void analogOutModeTwoIsTheResultEverywhere() {
        Prepare(&Ui::TSDPANEL::TTOGG_Graph);
        state().frame.Set(CommonField::AnalogOutMode, 2);
        Cycle({.measValueUm = 10000, .holdValueAUm = 10500, .holdValueBUm = 12500},
              CycleKind::Measurement);
        Ui::TouchGraphPanel& g = panels().TouchGraphPanel();
        QCOMPARE(panels().TouchValuesPanel().NDISPresult->value(), 12.5);
        QVERIFY(Lit(g.LEDtolHigh) && !Lit(g.LEDtolOk));
        QCOMPARE(g.NDISPaltResult1->value(), 10.5);
        QCOMPARE(g.NDISPaltResult2->value(), 12.5);
        QCOMPARE(g.NDISPsetpoint->value(), 10.0);
        QCOMPARE(g.NDISPtolPlus->value(), 1.0);
        QCOMPARE(g.NDISPtolMinus->value(), 1.0);
        // The chart's measured-value trace follows the stored result.
        const auto& chart = g.STRIPChart->view();
        QCOMPARE(chart.traces[1].values.back(), 12.5);
        QCOMPARE(chart.traces[2].values.back(), 12.5);
        // So does the recorder, which reads the frame.
        QCOMPARE(state().measurement.MeasValueUm(), 12500);
    }

    void valuesStripAndCalibrationPageWithTheGraphPage() {
        Prepare(&Ui::TSDPANEL::TTOGG_Calibrate);
        Cycle({.masterPos = 1200,
               .slavePos = 2300,
               .combinedPos = 3500,
               .measValueUm = 10000,
               .value28Um = 4321,
               .value32Um = 8765});
        Ui::TouchValuesPanel& v = panels().TouchValuesPanel();
        QCOMPARE(v.NDISPword1->value(), 1200.0);
        QCOMPARE(v.NDISPword2->value(), 2300.0);
        QCOMPARE(v.NDISPword3->value(), 3500.0);
        QCOMPARE(v.NDISPsensorValue1->value(), 4.321);
        QCOMPARE(v.NDISPsensorValue2->value(), 8.765);
        QCOMPARE(panels().TouchCalibPanel().NDISPsensorValue1->value(), 4.321);
        QCOMPARE(panels().TouchCalibPanel().NDISPsensorValue2->value(), 8.765);
        // The numeric page is not written while another page is chosen.
        QCOMPARE(panels().TouchNumPanel().NDISPsensorValue1->value(), 0.0);
    }

    void recorderPageShowsOnlyItsValue() {
        QDoubleSpinBox* value = panels().TouchRecorderPanel().NDISPvalue;
        Prepare(&Ui::TSDPANEL::TTOGG_Recorder);
        Cycle({.masterPos = 1200, .measValueUm = 11500, .value28Um = 4321});
        QCOMPARE(value->value(), 11.5);
        QCOMPARE(TextColour(value), QStringLiteral("#ff0000"));
        QCOMPARE(TextColour(panels().TouchValuesPanel().NDISPresult), QStringLiteral("#ff0000"));
        QCOMPARE(panels().TouchValuesPanel().NDISPresult->value(), 0.0);
        QCOMPARE(panels().TouchValuesPanel().NDISPword1->value(), 0.0);
        QCOMPARE(panels().TouchNumPanel().NDISPresult->value(), 0.0);
        QCOMPARE(panels().TouchCalibPanel().NDISPsensorValue1->value(), 0.0);
        // The lamps of the graph page still follow the value.
        QVERIFY(Lit(panels().TouchGraphPanel().LEDtolHigh));
    }

    // A video-threshold mode chosen on a sensor page redraws the video graph of the layout in
    // use: the touch video page while the touch layout is operated.
    void thresholdModeRedrawsTheVideoGraphOfTheLayoutInUse_data() {
        QTest::addColumn<bool>("touchMode");
        QTest::newRow("desktop") << false;
        QTest::newRow("touch") << true;
    }

    void thresholdModeRedrawsTheVideoGraphOfTheLayoutInUse() {
        QFETCH(bool, touchMode);
        state().touchMode = touchMode;
        Choose((touchMode ? touch() : desktop()).master.videoThdMode, 0);
        const bool onTouchPage =
            !panels().TouchVideoPanel().GRAPHVideoMaster->plot().traces.empty();
        const bool onMainWindow = !panels().PANEL().GRAPHVideoMaster->plot().traces.empty();
        QCOMPARE(onTouchPage, touchMode);
        QCOMPARE(onMainWindow, !touchMode);
    }

    void positionGraphsClampTheCursorAndDiamDrawsNoBand() {
        Prepare(&Ui::TSDPANEL::TTOGG_Num);
        state().eval.EvalRangeUm = 12800;
        state().frame.Set(CommonField::EvalMode, 1);
        Cycle({.masterPos = 0, .slavePos = 5000, .masterStatus = 0, .slaveStatus = 1});
        QCOMPARE(tsd().GRAPHposMaster->cursor1()->x, 1.0);
        QCOMPARE(tsd().GRAPHposSlave->cursor1()->x, 4096.0);
        QVERIFY(!tsd().GRAPHposMaster->cursor2());
        QCOMPARE(tsd().GRAPHposMaster->xMax(), 4096.0);
        // MASTER mode: a teach band on the MASTER graph.
        auto greens = [](const korvo::ui::EvalGraph& g) {
            int n = 0;
            for (const auto& r : g.rects()) {
                n += r.colour == 0x00FF00 ? 1 : 0;
            }
            return n;
        };
        QCOMPARE(greens(*tsd().GRAPHposMaster), 1);
        state().frame.Set(CommonField::EvalMode, 5);
        Cycle({.masterPos = 1000,
               .slavePos = 2000,
               .masterStatus = 2,
               .slaveStatus = 2,
               .masterEdge1 = 900,
               .masterEdge2 = 1100,
               .slaveEdge1 = 1900,
               .slaveEdge2 = 2100});
        QCOMPARE(greens(*tsd().GRAPHposMaster), 0);
        QCOMPARE(greens(*tsd().GRAPHposSlave), 0);
        // State 2: the whole line red, the shadow grey from the position over its width.
        const auto& rects = tsd().GRAPHposMaster->rects();
        QCOMPARE(rects.size(), std::size_t{2});
        QCOMPARE(rects[1].x1, 1000.0);
        QCOMPARE(rects[1].x2, 1200.0);
    }
};

QTEST_MAIN(TouchValueViewsTest)
#include "touch_value_views_test.moc"
