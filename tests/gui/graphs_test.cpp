// The scope's graphs on the real widgets: what the evaluation graphs, the strip chart and the
// video graphs hold (and paint) after a cycle, and the confirmed save of a video threshold.
#include "app/app_context.h"
#include "app/application.h"
#include "app/handlers/page_graphs.h"
#include "app/handlers/parameter_pages.h"
#include "app/handlers/scope_displays.h"
#include "app/handlers/threshold_save.h"
#include "app/handlers/transfer_cycle.h"
#include "base/byte_order.h"
#include "flush_displays.h"
#include "measure/show_measurement.h"
#include "measure/video_curves.h"
#include "measurement_frame_builder.h"
#include "reply_builder.h"
#include "scripted_transport.h"
#include "sent_request.h"
#include "shell_fixture.h"
#include "ui/event_adapter.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"
#include "ui_Para1Panel.h"
#include "ui_TouchGraphPanel.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using korvo::measure::PlotRect;
using korvo::params::CommonField;
using korvo::params::Sensor;
using korvo::params::SensorField;

namespace {

// The x of the evaluation graphs and the video graphs runs from 0 to kPix.
constexpr double kPix = korvo::params::kPixelCount;

// Point i holds start + i. Ramp(30) runs from 30 to 157, and Ramp(10) reads 15 at point 5.
korvo::measure::VideoCurve Ramp(std::uint16_t start) {
    korvo::measure::VideoCurve c{};
    for (std::size_t i = 0; i < c.size(); ++i) {
        c[i] = static_cast<std::uint16_t>(start + i);
    }
    return c;
}

bool Contains(const std::vector<PlotRect>& rects, const PlotRect& r) {
    // PlotRect equality compares every field, the colour included, so a rectangle must match
    // exactly.
    return std::find(rects.begin(), rects.end(), r) != rects.end();
}

// The colour the widget painted at a value position of an evaluation graph.
QColor PaintedAt(korvo::ui::EvalGraph* graph, double x, double y) {
    const QImage image = graph->grab().toImage();
    const QRect c = graph->contentsRect();
    // The value x maps linearly from 0 to kPix across the contents width, and y runs from 0 at the
    // bottom to 1 at the top. Both results are truncated to whole pixels.
    const int px = c.left() + static_cast<int>(x / kPix * c.width());
    const int py = c.bottom() - static_cast<int>(y * c.height());
    return image.pixelColor(px, py);
}

} // namespace

// Each test builds its own Application, with no simulator, and attaches a scripted transport.
// Replies are queued on the transport and the requests it received can be read back from it.
class GraphsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    korvo::test::ScriptedPopups popups_;
    std::unique_ptr<korvo::app::Application> app_;
    korvo::testing::FakeClock clock_;
    // It is built on clock_, so it is declared after it.
    std::unique_ptr<korvo::testing::ScriptedTransport> transport_;

    korvo::app::AppState& state() { return app_->state(); }
    korvo::app::LinkAccess& access() { return app_->context().access; }
    korvo::ui::PanelSet& panels() { return app_->panels(); }
    korvo::app::AppContext& context() { return app_->context(); }

    // MASTER mode, ABSOLUTE, setpoint 10 mm with 1 mm either side, MASTER teach pixel 2000.
    void ShowMasterModeFrame() {
        auto& f = state().frame;
        f.Set(CommonField::EvalMode, 1);
        f.Set(CommonField::MeasurementMode, 0);
        f.Set(CommonField::HardwareMode, 0);
        f.Set(CommonField::SetpointUm, 10000);
        f.Set(CommonField::UpperToleranceUm, 1000);
        f.Set(CommonField::LowerToleranceUm, 1000);
        f.Set(Sensor::Master, SensorField::TeachValuePix, 2000);
        // The frame reaches the panels and graphs only through this call.
        korvo::app::ShowFrame(context());
    }

    // These are the display steps of one measurement cycle, without any transfer. The flush makes
    // the result readable in the widgets at once.
    void Measure(const korvo::test::MeasurementFields& fields) {
        state().measurement = korvo::test::MakeMeasurementFrame(fields);
        const auto result =
            korvo::app::TransferCycle(context()).Evaluate(korvo::cycle::CycleKind::Measurement);
        korvo::app::ShowMeasurementDisplays(context(), result.view);
        korvo::app::StoreChartPoint(context(), false, result.valueUm);
        korvo::test::FlushDisplays(context());
    }

    // What the operator does on the ring: choose an entry.
    static void ChooseGraphType(QComboBox* ring, int index) {
        ring->setCurrentIndex(index);
        emit ring->activated(index);
    }

    static QString AxisLabel(const korvo::measure::ChartAxis& axis) {
        // The label is a sized character range, so data and size are both passed.
        return QString::fromUtf8(axis.label.data(), static_cast<qsizetype>(axis.label.size()));
    }

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        popups_ = {};
        app_ = std::make_unique<korvo::app::Application>(dir_->path(), &popups_);
        // The application loads its settings from the fresh temporary folder.
        QVERIFY(app_->Load());
        transport_ = std::make_unique<korvo::testing::ScriptedTransport>(
            clock_, korvo::base::CommType::Rs232);
        // The scripted transport is attached as an RS232 link, so handlers that send requests go
        // through it.
        access().Attach(transport_.get(), transport_->Type());
    }

    void cleanup() {
        // The link is detached first, so the access no longer refers to the transport when the
        // transport is reset.
        access().Detach();
        app_.reset();
        transport_.reset();
        dir_.reset();
    }

    void frameShownFillsTheBackgroundAndSetsTheChartRange() {
        // The range is a millimetre range: the millimetre view shows it.
        panels().PANEL().RINGgtype->setCurrentIndex(1);
        ShowMasterModeFrame();
        auto& main = panels().PANEL();
        // The grey background spans the full pixel width and the full height from 0 to 1.
        const PlotRect grey{0.0, 0.0, kPix - 1, 1.0, korvo::measure::kGrey};
        QCOMPARE(main.GRAPHEvalMaster->rects().back(), grey);
        QCOMPARE(main.GRAPHEvalSlave->rects().back(), grey);
        // A second display does not pile up backgrounds.
        korvo::app::ShowFrame(context());
        QCOMPARE(std::count(main.GRAPHEvalMaster->rects().begin(),
                            main.GRAPHEvalMaster->rects().end(), grey),
                 1);
        QCOMPARE(main.STRIPChart->view().axis.min, 0.0);
        QCOMPARE(main.STRIPChart->view().axis.max, double(state().eval.ChartMaxMm));
    }

    void frameShownInPixelViewKeepsThePixelAxis() {
        panels().PANEL().RINGgtype->setCurrentIndex(0);
        ShowMasterModeFrame();
        const auto& axis = panels().PANEL().STRIPChart->view().axis;
        QCOMPARE(AxisLabel(axis), QStringLiteral("Meas.-Value / [pixel]"));
        QCOMPARE(axis.min, 0.0);
        QCOMPARE(axis.max, kPix);
    }

    // Between cycles the chart takes a new graph type or zoom at once, on the points it has,
    // without adding one.
    void graphTypeAndZoomChangesShowTheirAxisAtOnce() {
        ShowMasterModeFrame();
        auto& main = panels().PANEL();
        Measure({.masterPos = 1500, .slavePos = 3000, .measValueUm = 10500});
        const auto& view = main.STRIPChart->view();

        ChooseGraphType(main.RINGgtype, 1);
        QCOMPARE(AxisLabel(view.axis), QStringLiteral("Meas.-Value / [mm]"));
        QCOMPARE(view.axis.min, double(state().eval.ChartMinMm));
        QCOMPARE(view.axis.max, double(state().eval.ChartMaxMm));
        QCOMPARE(view.axis.decimals, state().device.mmAxisDecimals);
        for (std::size_t t = 0; t < 7; ++t) {
            // The millimetre view shows traces 0 to 4.
            QCOMPARE(view.traces[t].visible, t < 5);
        }
        // A value of 10500 µm appears as 10.5 mm in the newest slot. The slot before it is still 0
        // after one cycle.
        QCOMPARE(view.traces[1].values[99], 10.5);
        QCOMPARE(view.traces[1].values[98], 0.0);

        // Zoom: two bands of 1 mm either side of the 10 mm setpoint hold the last value.
        QTest::mouseClick(main.TOGGBTNZoom, Qt::LeftButton);
        QVERIFY(state().zoom);
        // Two bands of 1 mm around the 10 mm setpoint give 10 − 2 = 8 and 10 + 2 = 12.
        QCOMPARE(view.axis.min, 8.0);
        QCOMPARE(view.axis.max, 12.0);

        ChooseGraphType(main.RINGgtype, 0);
        // Switching to the pixel view turns the zoom off.
        QVERIFY(!state().zoom);
        QCOMPARE(AxisLabel(view.axis), QStringLiteral("Meas.-Value / [pixel]"));
        QCOMPARE(view.axis.max, kPix);
        QCOMPARE(view.axis.decimals, 0);
        // The pixel view rebuilds from the stored history: the MASTER position 1500 is in the
        // newest slot of trace 5.
        QCOMPARE(view.traces[5].values[99], 1500.0);
        QCOMPARE(view.traces[5].values[98], 0.0);
        QVERIFY(
            main.STRIPChart->accessibleDescription().contains(QStringLiteral("2 traces shown")));

        // The touch chart follows its own ring.
        auto& touch = panels().TouchGraphPanel();
        ChooseGraphType(touch.RINGgtype, 1);
        QCOMPARE(AxisLabel(touch.STRIPChart->view().axis), QStringLiteral("Meas.-Value / [mm]"));
        // The main chart keeps its pixel axis.
        QCOMPARE(AxisLabel(view.axis), QStringLiteral("Meas.-Value / [pixel]"));
    }

    void cycleDrawsCursorsBarsAndTheTeachBand() {
        ShowMasterModeFrame();
        Measure({.masterPos = 1500, .slavePos = 3000, .masterStatus = 1, .slaveStatus = 1});
        auto* graph = panels().PANEL().GRAPHEvalMaster;
        QCOMPARE(graph->cursor1()->x, 1500.0);
        QCOMPARE(graph->cursor2()->x, 1500.0);
        QCOMPARE(graph->cursor1()->y, 0.75);
        // The cycle replaced the grey background by its own plots.
        const auto& rects = graph->rects();
        QVERIFY(!Contains(rects, {0.0, 0.0, kPix - 1, 1.0, korvo::measure::kGrey}));
        // The red bar runs from MASTER position 1500 to the right edge, from height 0.25 to 1.
        QVERIFY(Contains(rects, {1500.0, 0.25, kPix, 1.0, korvo::measure::kRed}));
        // 1 mm of a 6.4 mm range is 640 positions either side of the teach pixel.
        QVERIFY(Contains(rects, {1360.0, 0.0, 2640.0, 0.35, korvo::measure::kGreen}));
        QVERIFY(graph->teachMarkerShown());
        QCOMPARE(graph->teachMarker()->x, 2000.0);
        QCOMPARE(state().sensors[Sensor::Master].teachMarker.position->x, 2000.0);
        // What the operator sees: band green at the bottom, the red bar above it on the right.
        graph->resize(395, 62);
        // At 1800 and 0.1 the point lies inside the band (1360 to 2640, height up to 0.35). At
        // 3500 and 0.6 it lies in the red bar. At 500 and 0.6 it lies left of the bar, on white.
        QCOMPARE(PaintedAt(graph, 1800.0, 0.1), QColor(0x00, 0xFF, 0x00));
        QCOMPARE(PaintedAt(graph, 3500.0, 0.6), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(PaintedAt(graph, 500.0, 0.6), QColor(0xFF, 0xFF, 0xFF));
        QVERIFY(graph->accessibleDescription().contains(QStringLiteral("teach band 1360 to 2640")));
        // The SLAVE graph shows no band in MASTER mode.
        for (const PlotRect& r : panels().PANEL().GRAPHEvalSlave->rects()) {
            QVERIFY(r.colour != korvo::measure::kGreen);
        }
    }

    void pixelViewShowsOnlyThePositions() {
        ShowMasterModeFrame();
        // Here the view is chosen after the frame is shown.
        panels().PANEL().RINGgtype->setCurrentIndex(0);
        Measure({.masterPos = 1500, .slavePos = 3000, .measValueUm = 10500});
        const auto& view = panels().PANEL().STRIPChart->view();
        QCOMPARE(view.axis.min, 0.0);
        QCOMPARE(view.axis.max, kPix);
        QCOMPARE(view.axis.decimals, 0);
        QCOMPARE(QString::fromUtf8(view.axis.label.data(), view.axis.label.size()),
                 QStringLiteral("Meas.-Value / [pixel]"));
        // The screen has 101 slots while each trace holds 100 values.
        QCOMPARE(view.pointsPerScreen, std::size_t{101});
        for (std::size_t t = 0; t < 7; ++t) {
            QCOMPARE(view.traces[t].visible, t >= 5);
            QCOMPARE(view.traces[t].values.size(), std::size_t{100});
        }
        QCOMPARE(view.traces[5].values.back(), 1500.0);
        QCOMPARE(view.traces[6].values.back(), 3000.0);
        QCOMPARE(view.traces[6].colour, korvo::measure::kBlue);
    }

    void millimetreViewZoomsAroundTheSetpoint_data() {
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<int>("valueUm");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        // Each row gives the zoom flag, the value in µm, and the axis bottom and top it should
        // produce.
        QTest::newRow("zoom, inside two bands") << true << 10500 << 8.0 << 12.0;
        // 15 mm lies beyond four bands above 10 mm, so the bottom is 10 − 4 = 6 and the top
        // follows the value up to 15.
        QTest::newRow("zoom, beyond four bands") << true << 15000 << 6.0 << 15.0;
        // Without zoom the axis stays at 0 to 7 even though the value is 10.5 mm.
        QTest::newRow("no zoom") << false << 10500 << 0.0 << 7.0;
    }

    void millimetreViewZoomsAroundTheSetpoint() {
        QFETCH(bool, zoom);
        QFETCH(int, valueUm);
        QFETCH(double, bottom);
        QFETCH(double, top);
        ShowMasterModeFrame();
        panels().PANEL().RINGgtype->setCurrentIndex(1);
        // The zoom flag is set on the state directly, without the toggle.
        state().zoom = zoom;
        Measure({.masterPos = 1500, .measValueUm = valueUm});
        Measure({.masterPos = 1600, .measValueUm = valueUm});
        const auto& view = panels().PANEL().STRIPChart->view();
        QCOMPARE(view.axis.min, bottom);
        QCOMPARE(view.axis.max, top);
        QCOMPARE(view.axis.decimals, state().device.mmAxisDecimals);
        for (std::size_t t = 0; t < 7; ++t) {
            QCOMPARE(view.traces[t].visible, t < 5);
        }
        // Two cycles: the last two points hold the value, the one before is still zero.
        const auto& measured = view.traces[1].values;
        QCOMPARE(measured[99], valueUm / 1000.0);
        QCOMPARE(measured[98], valueUm / 1000.0);
        QCOMPARE(measured[97], 0.0);
        QVERIFY(panels().PANEL().STRIPChart->accessibleDescription().contains(
            QStringLiteral("5 traces shown")));
    }

    void videoTransferDrawsTheSelectedThreshold_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("FIX") << 0;
        QTest::newRow("AUTO") << 1;
    }

    void videoTransferDrawsTheSelectedThreshold() {
        QFETCH(int, mode);
        state().device.videoFullScale = 256;
        // The fixed line at 25 on a full scale of 256 is drawn at height 64, as asserted below.
        state().sensors[Sensor::Master].fixedLine = korvo::measure::FixedThresholdLine(25, 256);
        state().sensors[Sensor::Master].autoCurve = Ramp(30);
        for (std::size_t i = 0; i < 128; ++i) {
            // Video point i is 200 − i, so point 1 reads 199.
            korvo::WriteU16(&state().video.bytes()[2 * i], static_cast<std::uint16_t>(200 - i));
        }
        panels().Para1Panel().DROPvthdmodeA->setCurrentIndex(mode);
        // The video graph is brought into view. The next test lines show it visible while the
        // strip chart is hidden.
        korvo::app::ShowVideoGraphs(context());
        korvo::app::PlotVideoGraphs(context(), korvo::app::VideoTarget::MainWindow);

        auto* graph = panels().PANEL().GRAPHVideoMaster;
        QVERIFY(!graph->isHidden());
        QVERIFY(panels().PANEL().STRIPChart->isHidden());
        const auto& plot = graph->plot();
        QCOMPARE(plot.yMax, 256.0);
        QCOMPARE(graph->xRange().max, kPix);
        QCOMPARE(plot.traces.size(), std::size_t{2});
        QCOMPARE(plot.traces[0].colour, korvo::measure::kRed);
        QCOMPARE(plot.traces[0].points[1].y, 199.0);
        // On the fixed x scale, point 127 lies at 127 × 32 = 4064.
        QCOMPARE(plot.traces[0].points[127].x, 4064.0);
        const auto& threshold = plot.traces[1].points;
        QCOMPARE(plot.traces[1].colour, korvo::measure::kDarkGreen);
        QCOMPARE(threshold[0].y, mode == 0 ? 64.0 : 30.0);
        // In AUTO mode the threshold is the auto curve Ramp(30): 30 at point 0 and 30 + 127 = 157
        // at point 127.
        QCOMPARE(threshold[127].y, mode == 0 ? 64.0 : 157.0);
        QCOMPARE(
            graph->accessibleDescription().contains(QStringLiteral("FIX threshold line at 64")),
            mode == 0);
    }

    void autoSliderPreviewsTheNewThreshold() {
        state().device.videoFullScale = 256;
        for (std::size_t i = 0; i < 128; ++i) {
            korvo::WriteU16(&state().video.bytes()[2 * i], 200);
        }
        state().sensors[Sensor::Master].autoDisplay = Ramp(10);
        auto* slider = panels().Para1Panel().SLIDEVideoTHD_A;
        panels().Para1Panel().DROPvthdmodeA->setCurrentIndex(1);
        // The slider is set to 49 with no focus, and one Right key then takes it to 50 as an
        // operator would.
        slider->setValue(49);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        // QTRY waits until the slider's handler has stored the preview. The value 100 matches half
        // the flat video level of 200.
        QTRY_COMPARE(state().sensors[Sensor::Master].autoStored[0], std::uint16_t{100});

        const auto& plot = panels().PANEL().GRAPHVideoMaster->plot();
        QCOMPARE(plot.traces.size(), std::size_t{3});
        QCOMPARE(plot.traces[0].weight, korvo::measure::LineWeight::Thick);
        QCOMPARE(plot.traces[1].weight, korvo::measure::LineWeight::Thick);
        // Trace 1 is the current auto curve, Ramp(10), which reads 15 at point 5. The thin trace 2
        // is the preview, at 100.
        QCOMPARE(plot.traces[1].points[5].y, 15.0);
        QCOMPARE(plot.traces[2].weight, korvo::measure::LineWeight::Thin);
        QCOMPARE(plot.traces[2].points[5].y, 100.0);
        QCOMPARE(state().sensors[Sensor::Master].autoStored[0], std::uint16_t{100});
        // The x scale is the sensor's own.
        QCOMPARE(plot.traces[0].points[1].x, state().device.videoXPositions[1]);
    }

    void saveAnsweredYesSendsThePercentAndShowsTheNewCurve() {
        state().device.videoFullScale = 256;
        state().sensors[Sensor::Master].autoStored = Ramp(40);
        state().sensors[Sensor::Master].autoDisplay = Ramp(90);
        auto& page = panels().Para1Panel();
        page.DROPvthdmodeA->setCurrentIndex(1);
        // With signals blocked, setting 37 does not run the slider's preview handler.
        page.SLIDEVideoTHD_A->blockSignals(true);
        page.SLIDEVideoTHD_A->setValue(37);
        page.SLIDEVideoTHD_A->blockSignals(false);
        // The fetched curve has 128 big or little points of 70 + i, written with WriteU16 into 256
        // bytes.
        std::vector<std::uint8_t> curve(256);
        for (std::size_t i = 0; i < 128; ++i) {
            korvo::WriteU16(&curve[2 * i], static_cast<std::uint16_t>(70 + i));
        }
        // Replies are queued in the order the requests go out: first the save of order 13 with 37,
        // then the curve fetch of order 9 with parameter 4.
        transport_->Queue({korvo::testing::ReplyFrame(13, 37)});
        transport_->Queue({korvo::testing::ReplyFrame(9, 4, curve)});
        popups_.yesNoAnswers = {true};

        korvo::app::CC_CBTNSaveVideoThresholdA(context(), korvo::ui::kEventCommit);

        QCOMPARE(popups_.questions.size(), std::size_t{1});
        QCOMPARE(popups_.questions[0].title, QStringLiteral("ATTENTION!"));
        QCOMPARE(popups_.questions[0].text,
                 QStringLiteral("Laser-Light measureing section must be uncovered!!!"));
        QCOMPARE(transport_->requests.size(), std::size_t{2});
        const auto save = korvo::testing::DecodeRequest(transport_->requests[0]);
        QCOMPARE(int{save.order}, 13);
        QCOMPARE(int{save.param}, 37);
        const auto fetch = korvo::testing::DecodeRequest(transport_->requests[1]);
        QCOMPARE(int{fetch.order}, 9);
        QCOMPARE(int{fetch.param}, 4);
        QCOMPARE(state().frame.Get(Sensor::Master, SensorField::VideoThdAuto), 37u);
        // The displayed auto curve is now the fetched one, starting at 70.
        QCOMPARE(state().sensors[Sensor::Master].autoDisplay[0], std::uint16_t{70});
        // The stored copy keeps the curve it had.
        QCOMPARE(state().sensors[Sensor::Master].autoStored[0], std::uint16_t{40});
        const auto& plot = panels().PANEL().GRAPHVideoMaster->plot();
        // The threshold trace shows the new curve: 70 + 127 = 197 at point 127.
        QCOMPARE(plot.traces.at(1).points[127].y, 197.0);
        QVERIFY(!panels().PANEL().GRAPHVideoMaster->isHidden());
        QVERIFY(panels().PANEL().STRIPChart->isHidden());
    }

    void saveAnsweredNoSendsNothing() {
        const auto autoBefore = state().frame.Get(Sensor::Slave, SensorField::VideoThdAuto);
        popups_.yesNoAnswers = {false};
        korvo::app::CC_CBTNSaveVideoThresholdB(context(), korvo::ui::kEventCommit);
        QCOMPARE(popups_.questions.size(), std::size_t{1});
        // After a no, nothing is sent and the frame value stays unchanged.
        QVERIFY(transport_->requests.empty());
        QCOMPARE(state().frame.Get(Sensor::Slave, SensorField::VideoThdAuto), autoBefore);
        // The graph came to view all the same.
        QVERIFY(!panels().PANEL().GRAPHVideoSlave->isHidden());
    }

    void saveDuringATransferIsRefused() {
        // A measurement transfer is marked as running for this call only, and it is ended again
        // before the checks.
        context().access.BeginTransfer(korvo::app::TransferKind::Measurement);
        popups_.yesNoAnswers = {true};
        korvo::app::CC_CBTNSaveVideoThresholdA(context(), korvo::ui::kEventCommit);
        context().access.EndTransfer();
        QVERIFY(popups_.questions.empty());
        QVERIFY(transport_->requests.empty());
        // The refusal is reported on the status line instead of through a question.
        QVERIFY(panels().PANEL().statusLine->text().contains(QStringLiteral("STOP")));
    }
};

QTEST_MAIN(GraphsTest)
#include "graphs_test.moc"
