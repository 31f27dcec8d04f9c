// The parameter pages on the real widgets: what ShowFrame writes, ReadPages reads back byte for
// byte, and the labels and dimmed inputs each mode leaves behind.
#include "app/app_context.h"
#include "app/application.h"
#include "app/control_sets.h"
#include "app/handlers/parameter_pages.h"
#include "base/byte_order.h"
#include "offline_app_fixture.h"
#include "params/parameter_frame.h"
#include "reply_builder.h"
#include "scripted_transport.h"
#include "ui_CalibPanel.h"
#include "ui_PANEL.h"
#include "ui_Para0Panel.h"
#include "ui_Para1Panel.h"
#include "ui_Para2Panel.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchCalibPanel.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchPara0Panel.h"
#include "ui_TouchPara1Panel.h"
#include "ui_TouchPara2Panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using korvo::app::AppContext;
using korvo::params::CommonField;
using korvo::params::ParameterFrame;
using korvo::params::Sensor;
using korvo::params::SensorField;

namespace {

// Every field away from its start value, the reserved words included, all within what the
// sanitising leaves alone.
ParameterFrame BusyFrame() {
    // Each value differs from its start value, so a page that drops or swaps a field changes the
    // read-back bytes; SetpointUm is the largest 32-bit value and Master TeachValueUm sits above
    // the signed 32-bit range.
    ParameterFrame f = ParameterFrame::StartValues();
    f.Set(CommonField::EvalMode, 4);
    f.Set(CommonField::TriggerMode, 5);
    f.Set(CommonField::AnalogOutMode, 3);
    f.Set(CommonField::HardwareMode, 2);
    f.Set(CommonField::MeasurementMode, 1);
    f.Set(CommonField::Average, 32768);
    f.Set(CommonField::Polarity, 0);
    f.Set(CommonField::AnalogOutZoom, 7);
    // Rs232Mode is one of the words ShownAndRead leaves alone, so this odd pattern must survive
    // ShowFrame and ReadPages untouched.
    f.Set(CommonField::Rs232Mode, 0xBEEF);
    f.Set(CommonField::Rs232Baudrate, 2);
    f.Set(CommonField::UpperToleranceUm, 123456789);
    f.Set(CommonField::LowerToleranceUm, 1);
    f.Set(CommonField::SetpointUm, 0xFFFFFFFF);
    f.Set(Sensor::Master, SensorField::Power, 1000);
    f.Set(Sensor::Master, SensorField::VideoThdFix, 200);
    f.Set(Sensor::Master, SensorField::VideoThdAuto, 999);
    // Master mode 1 is automatic, so the fixed threshold of 200 is the word no page shows for this
    // sensor and must pass through unchanged.
    f.Set(Sensor::Master, SensorField::VideoThdMode, 1);
    f.Set(Sensor::Master, SensorField::TeachValuePix, 4096);
    f.Set(Sensor::Master, SensorField::EvalBeginPix, 0);
    f.Set(Sensor::Master, SensorField::EvalEndPix, 4095);
    f.Set(Sensor::Master, SensorField::OperationMode, 1);
    f.Set(Sensor::Master, SensorField::VideoSmooth, 65535);
    // Para9 is left alone by ShownAndRead on both sensors, so its value here and for the slave
    // only comes back if nothing overwrites it.
    f.Set(Sensor::Master, SensorField::Para9, 0x1234);
    f.Set(Sensor::Master, SensorField::TeachValueUm, 4000000001U);
    f.Set(Sensor::Slave, SensorField::Power, 0);
    f.Set(Sensor::Slave, SensorField::VideoThdFix, 255);
    f.Set(Sensor::Slave, SensorField::VideoThdAuto, 7);
    // Slave mode 0 makes VideoThdAuto the word no page uses for the slave, the mirror of the
    // master above.
    f.Set(Sensor::Slave, SensorField::VideoThdMode, 0);
    f.Set(Sensor::Slave, SensorField::Para9, 0xFFFF);
    f.Set(Sensor::Slave, SensorField::TeachValueUm, 1);
    return f;
}

} // namespace

class ParameterPagesTest : public QObject, public korvo::test::OfflineAppFixture {
    Q_OBJECT

  private:
    // The frame after it has been shown and read back from the pages of one layout. Between
    // the two, every value a page holds is spoilt in the frame, so it must come from the page;
    // the words no page shows (the reserved ones and the threshold the mode does not use) stay
    // in the frame, as they do between a get and a send.
    ParameterFrame ShownAndRead(const ParameterFrame& frame, bool touchMode) {
        // ShowFrame fills both layouts from this frame, so either layout can be read back
        // afterwards.
        state().frame = frame;
        korvo::app::ShowFrame(context());
        ParameterFrame& f = state().frame;
        // Walks the common fields by index from 0 up to SetpointUm; XOR with 0x5A5A5A5A changes
        // every byte of a word, e.g. 0 becomes 0x5A5A5A5A, so a byte only matches the sent frame
        // if ReadPages rewrote it.
        for (int i = 0; i <= static_cast<int>(CommonField::SetpointUm); ++i) {
            const auto field = static_cast<CommonField>(i);
            // Rs232Mode is kept as it was, as no page holds it.
            if (field != CommonField::Rs232Mode) {
                f.Set(field, f.Get(field) ^ 0x5A5A5A5A);
            }
        }
        for (const Sensor sensor : {Sensor::Master, Sensor::Slave}) {
            // Mode 1 means automatic, so the fixed threshold is the unused one; the mode is read
            // before the loop below spoils it.
            const bool automatic = f.Get(sensor, SensorField::VideoThdMode) == 1;
            const SensorField unused =
                automatic ? SensorField::VideoThdFix : SensorField::VideoThdAuto;
            for (int i = 0; i <= static_cast<int>(SensorField::TeachValueUm); ++i) {
                const auto field = static_cast<SensorField>(i);
                // Para9 and the unused threshold keep their values, as between a get and a send.
                if (field != SensorField::Para9 && field != unused) {
                    f.Set(sensor, field, f.Get(sensor, field) ^ 0x5A5A5A5A);
                }
            }
        }
        // The layout is chosen only now, so ReadPages decides which widgets to read from pages
        // that ShowFrame has already filled.
        state().touchMode = touchMode;
        korvo::app::ReadPages(context());
        return state().frame;
    }

  private slots:
    // The real application with its handlers bound, without a link: no start-up runs.
    void init() { QVERIFY(BeginRun()); }

    void cleanup() { EndRun(); }

    // Crosses the two layouts with a plain start frame and the busy frame.
    void roundTripGivesBackTheSameBytes_data() {
        QTest::addColumn<bool>("touchMode");
        QTest::addColumn<bool>("busy");
        QTest::newRow("start frame, desktop") << false << false;
        QTest::newRow("start frame, touch") << true << false;
        QTest::newRow("reserved words set, desktop") << false << true;
        QTest::newRow("reserved words set, touch") << true << true;
    }

    void roundTripGivesBackTheSameBytes() {
        QFETCH(bool, touchMode);
        QFETCH(bool, busy);
        // The expected frame is kept apart from state().frame, which ShownAndRead overwrites.
        const ParameterFrame sent = busy ? BusyFrame() : ParameterFrame::StartValues();
        const ParameterFrame back = ShownAndRead(sent, touchMode);
        // Compares every byte up to kSize and names the index in the failure message, so a wrong
        // field shows where it lies.
        for (std::size_t i = 0; i < ParameterFrame::kSize; ++i) {
            QVERIFY2(back.bytes()[i] == sent.bytes()[i],
                     qPrintable(QStringLiteral("byte %1").arg(i)));
        }
    }

    // An evaluation mode of 9 is out of range: ShowFrame writes 1 into the frame itself before the
    // widgets are filled, and both layouts then show MASTER.
    void showingSanitisesTheFrameFirst() {
        ParameterFrame f = ParameterFrame::StartValues();
        f.Set(CommonField::EvalMode, 9);
        state().frame = f;
        korvo::app::ShowFrame(context());
        QCOMPARE(state().frame.Get(CommonField::EvalMode), 1u);
        QCOMPARE(panels().Para0Panel().DropEvalMode->currentText(), QStringLiteral("MASTER"));
        QCOMPARE(panels().TouchPara0Panel().DropEvalMode->currentText(), QStringLiteral("MASTER"));

        // Mode 5 is in range, so it is shown as it stands, as DIAM.
        f.Set(CommonField::EvalMode, 5);
        state().frame = f;
        korvo::app::ShowFrame(context());
        QCOMPARE(panels().Para0Panel().DropEvalMode->currentText(), QStringLiteral("DIAM"));
    }

    // 0xFFFFFFFF micrometres is shown in millimetres with three decimals: 4294967295 / 1000 gives
    // 4294967.295, and reading back yields the same word.
    void largestSetpointIsShownAndReadUnchanged() {
        ParameterFrame f = ParameterFrame::StartValues();
        f.Set(CommonField::SetpointUm, 0xFFFFFFFFU);
        state().frame = f;
        korvo::app::ShowFrame(context());
        QCOMPARE(panels().CalibPanel().numSetpoint->text(), QStringLiteral("4294967.295"));
        korvo::app::ReadPages(context());
        QCOMPARE(state().frame.Get(CommonField::SetpointUm), 0xFFFFFFFFU);

        // Typed with more digits than the field keeps: truncated to whole micrometres, and
        // stable from then on.
        panels().CalibPanel().numSetpoint->setValue(4294.967295);
        korvo::app::ReadPages(context());
        QCOMPARE(state().frame.Get(CommonField::SetpointUm), 4294967u);
        korvo::app::ShowFrame(context());
        QCOMPARE(panels().CalibPanel().numSetpoint->text(), QStringLiteral("4294.967"));
        korvo::app::ReadPages(context());
        QCOMPARE(state().frame.Get(CommonField::SetpointUm), 4294967u);
    }

    // With master mode 1 the slider shows the automatic threshold, 75, not the fixed 25, and only
    // the master's save button is usable.
    void sliderEditsTheThresholdOfThePageMode() {
        ParameterFrame f = ParameterFrame::StartValues();
        f.Set(Sensor::Master, SensorField::VideoThdMode, 1);
        f.Set(Sensor::Master, SensorField::VideoThdFix, 25);
        f.Set(Sensor::Master, SensorField::VideoThdAuto, 75);
        state().frame = f;
        korvo::app::ShowFrame(context());
        QCOMPARE(panels().Para1Panel().SLIDEVideoTHD_A->value(), 75);
        QVERIFY(panels().Para1Panel().CBTNSaveVideoThresholdA->isEnabled());
        QVERIFY(!panels().Para2Panel().CBTNSaveVideoThresholdB->isEnabled());

        // The slider writes to the threshold word of the shown mode only; VideoThdFix keeps 25.
        panels().Para1Panel().SLIDEVideoTHD_A->setValue(60);
        korvo::app::ReadPages(context());
        QCOMPARE(state().frame.Get(Sensor::Master, SensorField::VideoThdAuto), 60u);
        QCOMPARE(state().frame.Get(Sensor::Master, SensorField::VideoThdFix), 25u);
    }

    // The slave's 40 reaches the desktop slider, the touch slider and the touch number field
    // alike.
    void bothSlidersFollowTheShownFrame() {
        ParameterFrame f = ParameterFrame::StartValues();
        f.Set(Sensor::Slave, SensorField::VideoThdFix, 40);
        state().frame = f;
        korvo::app::ShowFrame(context());
        QCOMPARE(panels().Para2Panel().SLIDEVideoTHD_B->value(), 40);
        QCOMPARE(panels().TouchPara2Panel().SLIDEVideoTHD_B->value(), 40);
        QCOMPARE(panels().TouchPara2Panel().numVideoThdValueB->value(), 40);
    }

    // Each layout is given a different value so the read-back shows which one ReadPages used: 7.25
    // mm becomes 7250 micrometres and power 900 on touch, 5.0 mm becomes 5000 and power 100 on the
    // desktop.
    void touchModeReadsTheTouchPages() {
        korvo::app::ShowFrame(context());
        panels().CalibPanel().numSetpoint->setValue(5.0);
        panels().TouchPara0Panel().numSetpoint->setValue(7.25);
        panels().Para1Panel().numPowerA->setValue(100);
        panels().TouchPara1Panel().numPowerA->setValue(900);
        state().touchMode = true;
        korvo::app::ReadPages(context());
        QCOMPARE(state().frame.Get(CommonField::SetpointUm), 7250u);
        QCOMPARE(state().frame.Get(Sensor::Master, SensorField::Power), 900u);
        state().touchMode = false;
        korvo::app::ReadPages(context());
        QCOMPARE(state().frame.Get(CommonField::SetpointUm), 5000u);
        QCOMPARE(state().frame.Get(Sensor::Master, SensorField::Power), 100u);
    }

    // The calibration inputs feed the sensor records, signed values and a full 16-bit CalibValueC
    // included; the slope input of 3.0 is not read, and SlopeQ14 keeps 25600.
    void readPagesTakesTheRecordValuesButNotTheSlope() {
        auto& calib = panels().CalibPanel();
        calib.numMasterCalibValueA->setValue(-70000);
        calib.numMasterRangeUm->setValue(8000);
        calib.numSlaveOffsetUm->setValue(-250);
        calib.numSlaveCalibValueC->setValue(65535);
        calib.numMasterSlope->setValue(3.0);
        korvo::app::ReadPages(context());
        QCOMPARE(state().sensors[Sensor::Master].record.CalibValueA(), -70000);
        QCOMPARE(state().sensors[Sensor::Master].record.RangeUm(), 8000);
        QCOMPARE(state().sensors[Sensor::Slave].record.OffsetUm(), -250);
        QCOMPARE(state().sensors[Sensor::Slave].record.CalibValueC(), std::uint16_t{65535});
        QCOMPARE(state().sensors[Sensor::Master].record.SlopeQ14(), 25600u);

        // 25600 in Q14 is 25600 / 16384 = 1.5625, which ShowFrame puts in the slope field; the
        // offset of -1500 micrometres shows as -1500 on the desktop and as -1.5 mm on the touch
        // page.
        state().sensors[Sensor::Master].record.SetOffsetUm(-1500);
        korvo::app::ShowFrame(context());
        QCOMPARE(calib.numMasterSlope->value(), 1.5625);
        QCOMPARE(calib.numMasterOffsetUm->value(), -1500);
        QCOMPARE(panels().TouchCalibPanel().NDISPoffset->value(), -1.5);
    }

    // One row for each mode from 0 to 5; only 5, shown as DIAM, dims the selectors.
    void setpointModeSelectorsDimmedOnlyInDiam_data() {
        QTest::addColumn<int>("evalMode");
        QTest::addColumn<bool>("usable");
        for (int mode = 0; mode <= 5; ++mode) {
            QTest::addRow("mode %d", mode) << mode << (mode != 5);
        }
    }

    void setpointModeSelectorsDimmedOnlyInDiam() {
        QFETCH(int, evalMode);
        QFETCH(bool, usable);
        // Set straight into the frame, so ShowFrame alone decides the dimming.
        state().frame.Set(CommonField::EvalMode, static_cast<std::uint32_t>(evalMode));
        korvo::app::ShowFrame(context());
        QCOMPARE(panels().CalibPanel().BINSWmMode->isEnabled(), usable);
        QCOMPARE(panels().TouchPara0Panel().BINSWmMode->isEnabled(), usable);
    }

    // Through ShowFrame only hardware modes 0 and 2 leave the four tolerance inputs usable.
    void toleranceInputsFollowTheHardwareMode_data() {
        QTest::addColumn<int>("hardwareMode");
        QTest::addColumn<bool>("usable");
        QTest::newRow("0") << 0 << true;
        QTest::newRow("1") << 1 << false;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("3") << 3 << false;
        QTest::newRow("4") << 4 << false;
    }

    void toleranceInputsFollowTheHardwareMode() {
        QFETCH(int, hardwareMode);
        QFETCH(bool, usable);
        state().frame.Set(CommonField::HardwareMode, static_cast<std::uint32_t>(hardwareMode));
        korvo::app::ShowFrame(context());
        for (QDoubleSpinBox* field :
             {panels().Para0Panel().NUMToleranceUP, panels().Para0Panel().NUMToleranceLO,
              panels().TouchPara0Panel().NUMToleranceUP,
              panels().TouchPara0Panel().NUMToleranceLO}) {
            QCOMPARE(field->isEnabled(), usable);
        }
    }

    // Mode 0, shown as SLAVE, dims the master's teach inputs and leaves the slave's usable.
    void teachInputsFollowTheEvaluationMode() {
        state().frame.Set(CommonField::EvalMode, 0);
        korvo::app::ShowFrame(context());
        QVERIFY(!panels().Para1Panel().NEDITeachA->isEnabled());
        QVERIFY(!panels().TouchPara1Panel().numTeachMmA->isEnabled());
        QVERIFY(panels().Para2Panel().NEDITeachB->isEnabled());
        QVERIFY(panels().TouchPara2Panel().NUMTeachB->isEnabled());

        // The selector acts at once, on both layouts.
        Choose(panels().Para0Panel().DropEvalMode, 3);
        QVERIFY(!panels().Para2Panel().NEDITeachB->isEnabled());
        QVERIFY(!panels().TouchPara2Panel().numTeachMmB->isEnabled());
    }

    // Firmware versions 400 and 401 dim both video mode selectors; 402 and above leave them
    // usable.
    void oldFirmwareDimsTheVideoModeSelectors_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("usable");
        QTest::newRow("400") << 400 << false;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("402") << 402 << true;
        QTest::newRow("409") << 409 << true;
    }

    void oldFirmwareDimsTheVideoModeSelectors() {
        QFETCH(int, version);
        QFETCH(bool, usable);
        // The version is the 16-bit word at byte 10 of the hardware info block.
        korvo::WriteU16(&state().device.hardwareInfo.bytes()[10],
                        static_cast<std::uint16_t>(version));
        korvo::app::ShowFrame(context());
        QCOMPARE(panels().Para1Panel().DROPvthdmodeA->isEnabled(), usable);
        QCOMPARE(panels().Para2Panel().DROPvthdmodeB->isEnabled(), usable);
    }

    // The polarity label text depends on which path wrote it: the selector, RefreshModeLabels or
    // ShowFrame.
    void polarityLabelSpelledByWhoWroteIt() {
        auto& main = panels().PANEL();
        auto& graph = panels().TouchGraphPanel();
        auto& num = panels().TouchNumPanel();
        // Picking 0 on the selector writes two spaces after POL: on the main panel and INVERSE on
        // both touch panels.
        Choose(panels().Para0Panel().DROPpolarity, 0);
        QCOMPARE(main.labelPolarity->text(), QStringLiteral("POL:  INVERSE"));
        QCOMPARE(graph.labelPolarity->text(), QStringLiteral("POLARITY: INVERSE"));
        QCOMPARE(num.labelPolarity->text(), QStringLiteral("POLARITY: INVERSE"));

        // RefreshModeLabels rewrites the main panel as INVERT but leaves the graph panel's text
        // from the selector.
        state().frame.Set(CommonField::Polarity, 0);
        korvo::app::RefreshModeLabels(context());
        QCOMPARE(main.labelPolarity->text(), QStringLiteral("POL: INVERT"));
        QCOMPARE(graph.labelPolarity->text(), QStringLiteral("POLARITY: INVERSE"));

        // ShowFrame writes INVERSE on the main panel and INVERT on the touch number panel.
        korvo::app::ShowFrame(context());
        QCOMPARE(main.labelPolarity->text(), QStringLiteral("POL: INVERSE"));
        QCOMPARE(num.labelPolarity->text(), QStringLiteral("POLARITY: INVERT"));
    }

    // In touch mode the labels follow the touch selector's index 2, not the 4 set on the desktop
    // selector.
    void selectorsReadTheLayoutInUse() {
        state().touchMode = true;
        panels().Para0Panel().DROPtrigMode->setCurrentIndex(4);
        Choose(panels().TouchPara0Panel().DROPtrigMode, 2);
        QCOMPARE(panels().PANEL().labelTrigger->text(), QStringLiteral("TRG: IN0 LH"));
        QCOMPARE(panels().TouchGraphPanel().labelTrigger->text(),
                 QStringLiteral("TRG-MODE:IN0 LH"));
    }

    // RefreshModeLabels writes the short AUT on the graph panel; ShowFrame then writes AUTO there.
    void videoModeLabelsAfterRefreshAndShow() {
        state().frame.Set(Sensor::Master, SensorField::VideoThdMode, 1);
        state().frame.Set(Sensor::Slave, SensorField::VideoThdMode, 1);
        korvo::app::RefreshModeLabels(context());
        QCOMPARE(panels().PANEL().labelVideoModeMaster->text(), QStringLiteral("VM: AUTO"));
        QCOMPARE(panels().TouchGraphPanel().labelVideoModeMaster->text(),
                 QStringLiteral("VTHD-MODE: AUT"));
        QCOMPARE(panels().PANEL().labelVideoModeSlave->text(), QStringLiteral("/AUT"));
        QCOMPARE(panels().TouchNumPanel().labelVideoModeSlave->text(), QStringLiteral("/ AUT"));
        korvo::app::ShowFrame(context());
        QCOMPARE(panels().TouchGraphPanel().labelVideoModeMaster->text(),
                 QStringLiteral("VTHD-MODE: AUTO"));
    }

    // RefreshModeLabels does not sanitise: a stray 7 is labelled WIDTH and the slave teach input
    // stays usable, whereas ShowFrame would have replaced it with 1.
    void refreshReadsAStrayEvaluationModeAsWidth() {
        state().frame.Set(CommonField::EvalMode, 7);
        korvo::app::RefreshModeLabels(context());
        QCOMPARE(panels().PANEL().labelEvalMode->text(), QStringLiteral("EM: WIDTH"));
        QCOMPARE(panels().TouchNumPanel().labelEvalMode->text(),
                 QStringLiteral("EVAL-MODE: WIDTH"));
        QVERIFY(panels().Para2Panel().NEDITeachB->isEnabled());
    }

    // With mode 0 the chart spans 0 to 7 mm for a slave range of 6400 micrometres.
    void evaluationSelectorSetsTheChartRange() {
        state().sensors[Sensor::Slave].record.SetRangeUm(6400);
        Choose(panels().Para0Panel().DropEvalMode, 0);
        QCOMPARE(state().eval.ChartMaxMm, 7);
        QCOMPARE(state().eval.ChartMinMm, 0);
        QCOMPARE(panels().PANEL().labelEvalMode->text(), QStringLiteral("EM: SLAVE"));

        // With chart type 1, mode 2 sets the chart maximum to 8192 and moves the setpoint mode
        // selector to index 1.
        panels().PANEL().RINGgtype->setCurrentIndex(1);
        Choose(panels().Para0Panel().DropEvalMode, 2);
        QCOMPARE(state().eval.ChartMaxMm, 8192);
        QCOMPARE(panels().CalibPanel().BINSWmMode->currentIndex(), 1);

        // Mode 5 resets the desktop setpoint selector to 0 and dims the touch one.
        Choose(panels().Para0Panel().DropEvalMode, 5);
        QCOMPARE(panels().CalibPanel().BINSWmMode->currentIndex(), 0);
        QVERIFY(!panels().TouchPara0Panel().BINSWmMode->isEnabled());
    }

    // Through the selector, hardware mode 4 leaves the tolerance inputs usable on both layouts.
    void hardwareSelectorDimsOnlyForOneAndThree() {
        auto* selector = panels().Para0Panel().DROPHardwareMode;
        Choose(selector, 3);
        QVERIFY(!panels().TouchPara0Panel().NUMToleranceUP->isEnabled());
        Choose(selector, 4);
        QVERIFY(panels().TouchPara0Panel().NUMToleranceUP->isEnabled());
        QVERIFY(panels().Para0Panel().NUMToleranceLO->isEnabled());
    }

    // editingFinished is emitted by hand, since setValue alone does not raise it; the marker lands
    // at x 1234 with y 1.
    void teachFieldMovesTheTeachMarker() {
        auto* field = panels().Para2Panel().NEDITeachB;
        field->setValue(1234);
        emit field->editingFinished();
        QVERIFY(state().sensors[Sensor::Slave].teachMarker.position.has_value());
        QCOMPARE(state().sensors[Sensor::Slave].teachMarker.position->x, 1234.0);
        QCOMPARE(state().sensors[Sensor::Slave].teachMarker.position->y, 1.0);
    }

    // The key press moves the slider from 49 to 50; with a full scale of 256 every point of the
    // fixed line becomes 128, checked at the first and last of its 128 entries.
    void fixedSliderSetsAFlatThresholdLine() {
        state().device.videoFullScale = 256;
        auto* slider = panels().Para1Panel().SLIDEVideoTHD_A;
        slider->setValue(49);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        // QTRY waits, as the line may be drawn after the key event returns.
        QTRY_COMPARE(state().sensors[Sensor::Master].fixedLine[0], std::uint16_t{128});
        QCOMPARE(state().sensors[Sensor::Master].fixedLine[127], std::uint16_t{128});
        QVERIFY(panels().PANEL().STRIPChart->isHidden());
        // Moving the slider changes nothing in the frame.
        QCOMPARE(state().frame.Get(Sensor::Master, SensorField::VideoThdFix), 25u);
    }

    // The reply carries 128 big or little 16-bit words written by WriteU16, each i + 10, so the
    // line runs from 10 to 137.
    void pressingTheSlaveSliderInAutoFetchesItsCurve() {
        korvo::testing::FakeClock clock;
        korvo::testing::ScriptedTransport transport(clock, korvo::base::CommType::Rs232);
        std::vector<std::uint8_t> curve(256);
        for (std::size_t i = 0; i < 128; ++i) {
            korvo::WriteU16(&curve[2 * i], static_cast<std::uint16_t>(i + 10));
        }
        transport.Queue({korvo::testing::ReplyFrame(9, 5, curve)});
        access().Attach(&transport, transport.Type());
        // Index 1 puts the slave in automatic mode, the case in which pressing the slider asks the
        // device for its curve.
        panels().Para2Panel().DROPvthdmodeB->setCurrentIndex(1);
        emit panels().Para2Panel().SLIDEVideoTHD_B->sliderPressed();

        // Exactly one request goes out, with order 9 and parameter 5, matching the queued reply.
        QCOMPARE(transport.requests.size(), std::size_t{1});
        const auto sent = korvo::testing::DecodeRequest(transport.requests[0]);
        QCOMPARE(int{sent.order}, 9);
        QCOMPARE(int{sent.param}, 5);
        QCOMPARE(state().sensors[Sensor::Slave].fixedLine[0], std::uint16_t{10});
        QCOMPARE(state().sensors[Sensor::Slave].fixedLine[127], std::uint16_t{137});
    }

    // Pressing the master slider in its start mode sends no request over the attached link.
    void sliderPressInFixSendsNothing() {
        korvo::testing::FakeClock clock;
        korvo::testing::ScriptedTransport transport(clock, korvo::base::CommType::Rs232);
        access().Attach(&transport, transport.Type());
        emit panels().Para1Panel().SLIDEVideoTHD_A->sliderPressed();
        QVERIFY(transport.requests.empty());
    }

    // The link set covers the same five buttons on both layouts; the stop button is outside it and
    // stays usable.
    void linkButtonsDimmedTogether() {
        auto& main = panels().PANEL();
        auto& touch = panels().TSDPANEL();
        const std::vector<QPushButton*> buttons{
            main.BTNSend,  main.BTNGet,  main.BTNRun,  main.BTNVideo,  main.ButtonTeach,
            touch.BTNSend, touch.BTNGet, touch.BTNRun, touch.BTNVideo, touch.ButtonTeach};
        korvo::app::SetControlsEnabled(panels(), korvo::app::ControlSet::LinkButtons, false);
        for (auto* b : buttons) {
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        }
        QVERIFY(main.BTNStop->isEnabled());
        korvo::app::SetControlsEnabled(panels(), korvo::app::ControlSet::LinkButtons, true);
        for (auto* b : buttons) {
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        }
    }
};

QTEST_MAIN(ParameterPagesTest)
#include "parameter_pages_test.moc"
