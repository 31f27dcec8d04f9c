// FREEZE, the cursors and the save menu of the graphs on the real widgets: freezing holds what
// the graphs show while a transfer against korvo-sim goes on, and a release shows the newest at
// once; the cursors read the right values whether placed by mouse, touch, keys or the
// accessibility layer; a saved PNG decodes at the graph's size and a saved SVG parses and holds
// the curve.
#include "app/handlers/graph_tools.h"
#include "flush_displays.h"
#include "measure/cursor_readout.h"
#include "measure/cursor_words.h"
#include "measure/strip_chart.h"
#include "measure/video_plot.h"
#include "shell_fixture.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchVideoPanel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <functional>

using korvo::measure::CursorReadout;
using korvo::ui::GraphFileFormat;

namespace {

// A pixel-view chart of a ramp: MASTER at 1000 + 10 x point, SLAVE flat at 3000.
korvo::measure::StripChartView RampChart() {
    // Only the traces from index 5 on are visible, so the chart shows the ramp (trace 5, dark
    // green) and the flat traces after it in blue. The hidden traces still get the flat values, so
    // every trace holds kChartPoints values.
    korvo::measure::StripChartView view;
    // A pixel axis from 0 to 4096, with the same label the pixel view of the strip chart uses.
    view.axis = {0.0, 4096.0, "Meas.-Value / [pixel]", 0};
    for (std::size_t t = 0; t < view.traces.size(); ++t) {
        view.traces[t].visible = t >= 5;
        view.traces[t].colour = t == 5 ? korvo::measure::kDarkGreen : korvo::measure::kBlue;
        for (std::size_t i = 0; i < korvo::measure::kChartPoints; ++i) {
            // Point 40 is 1000 + 400 = 1400 and point 90 is 1900. The cursor checks below read
            // these values through slots 41 and 91.
            view.traces[t].values.push_back(t == 5 ? 1000.0 + 10.0 * static_cast<double>(i)
                                                   : 3000.0);
        }
    }
    return view;
}

// Point i holds 2 i, so point 10 reads 20, point 64 reads 128 and point 70 reads 140, as the touch
// cursor test expects.
korvo::measure::VideoCurve VideoRamp() {
    korvo::measure::VideoCurve curve{};
    for (std::size_t i = 0; i < curve.size(); ++i) {
        curve[i] = static_cast<std::uint16_t>(i * 2);
    }
    return curve;
}

// Every point sits at one level. Flat(64) serves as a constant threshold and Flat(9) as a second,
// clearly different video curve.
korvo::measure::VideoCurve Flat(std::uint16_t level) {
    korvo::measure::VideoCurve curve{};
    curve.fill(level);
    return curve;
}

// The ramp as the live curve and a flat 64 as the threshold, on the fixed x scale with a full
// scale of 256. The readout therefore has the channels video and threshold, and a reference is
// added only when one is set.
korvo::measure::VideoPlot RampVideo() {
    return korvo::measure::PlotVideo(VideoRamp(), Flat(64), korvo::measure::FixedVideoXScale(),
                                     256);
}

// The value a cursor reads on a channel, or -1 when it reads none.
double Read(const CursorReadout& r, std::size_t cursor, std::size_t channel) {
    // The checks run in this order so that a cursor is dereferenced only once it is known to be
    // placed, and a channel is indexed only once it is known to be in range.
    if (!r.cursors[cursor] || channel >= r.cursors[cursor]->values.size() ||
        !r.cursors[cursor]->values[channel]) {
        return -1.0;
    }
    return *r.cursors[cursor]->values[channel];
}

// The x comes from the graph's own point-to-pixel mapping and the y is the middle of the cursor
// area, both rounded to whole pixels. A click or touch there lands on the point the graph itself
// computes.
QPoint PointOn(const korvo::ui::CursorGraph* graph, std::size_t point) {
    return QPoint(qRound(graph->CursorX(point)), qRound(graph->cursorArea().center().y()));
}

// The move carries LeftButton among the held buttons, as during a real drag, and it is sent
// straight to the widget between the press and the release.
void Drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// A failing QVERIFY here returns only from this helper. The action name is checked before it is
// done, so an action the widget does not offer is reported instead of being silently ignored.
void DoAction(QWidget* w, const QString& action) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(action));
    iface->actionInterface()->doAction(action);
}

// Points of every polyline of an SVG document, the longest first; empty if it does not parse.
std::vector<int> PolylineLengths(const QByteArray& svg, bool* parsed) {
    // Each entry of a points attribute is one "x,y" pair, so the number of space-separated entries
    // is the number of points of that polyline.
    std::vector<int> lengths;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"polyline") {
            lengths.push_back(static_cast<int>(xml.attributes()
                                                   .value(QStringLiteral("points"))
                                                   .toString()
                                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                                   .size()));
        }
    }
    *parsed = !xml.hasError();
    // Sorting through reverse iterators gives descending order, so front() is the longest
    // polyline, which the save test takes to be the curve.
    std::sort(lengths.rbegin(), lengths.rend());
    return lengths;
}

} // namespace

// The app_ object, the dir_ folder and the run calls BeginRun, EndRun and StartSimAndApp come from
// SimRunFixture.
class GraphToolsTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    Ui::PANEL& main() { return app_.panels().PANEL(); }
    korvo::app::AppContext& context() { return app_.context(); }
    // QTest clicks at the centre of the widget when no position is given.
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Timers of one test function: cleared before its locals go, so none fires on them later.
    void At(int ms, std::function<void()> action) {
        // The timer is owned by timers_, so clearing that vector deletes every timer, and a
        // deleted timer that has not fired never fires.
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        // The lambda runs from the event loop. It may capture the test function's locals by
        // reference only because timers_ is cleared before those locals go.
        connect(timer.get(), &QTimer::timeout, this, action);
        timer->start(ms);
        timers_.push_back(std::move(timer));
    }
    std::vector<std::unique_ptr<QTimer>> timers_;

    // The panel without a sensor, shown, for the tests of the widgets' own tools.
    bool StartOffline() {
        // The Application is built directly, with no simulator and no link attached, so only the
        // panel's own widget tools can be exercised.
        app_.app = std::make_unique<korvo::app::Application>(dir_->path(), &app_.popups);
        if (!app_.app->Load()) {
            return false;
        }
        QWidget* window = app_.panels().Widget(korvo::ui::PanelId::PANEL);
        window->show();
        // Grabbing, clicking and opening menus need an exposed window, so a window that never
        // appears counts as a failed start.
        return QTest::qWaitForWindowExposed(window);
    }

    // Shift+F10 and the Menu key are the two keyboard ways to open the export menu. The result is
    // null when neither opened it, and the callers check for that.
    QMenu* OpenMenuByKey(korvo::ui::GraphFrame* graph, bool shiftF10) {
        if (shiftF10) {
            QTest::keyClick(graph, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QTest::keyClick(graph, Qt::Key_Menu);
        }
        return graph->exportMenu();
    }

    // Saves through the graph's menu, answering the file dialog with path.
    void SaveThroughMenu(korvo::ui::GraphFrame* graph, GraphFileFormat format,
                         const QString& path) {
        // The answer is queued before the menu opens because the triggered action asks for the
        // file name at once.
        app_.popups.saveAnswers.push_back(path);
        // PNG saves open the menu with the Menu key and SVG saves with Shift+F10, so each save
        // also covers one of the two keys.
        QMenu* menu = OpenMenuByKey(graph, format == GraphFileFormat::Svg);
        QVERIFY(menu && menu->isVisible());
        const auto actions = menu->actions();
        // The strip charts also offer their history as CSV, after the two pictures.
        QCOMPARE(graph->offersCsv(), graph->objectName() == QStringLiteral("STRIPChart"));
        QCOMPARE(actions.size(), graph->offersCsv() ? 3 : 2);
        // The order of the actions is fixed: PNG first, SVG second, and CSV third where it is
        // offered.
        actions[format == GraphFileFormat::Png ? 0 : 1]->trigger();
        menu->close();
    }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() {
        // The timers go before EndRun, so none of them fires during teardown.
        timers_.clear();
        EndRun();
    }

    // Timeline of the test: freeze at 300 ms, check at 800 ms, STOP at 900 ms, with a second STOP
    // at 20 s as a fallback. All of them fire while the click on RUN is still running the
    // transfer.
    void freezeHoldsTheGraphsWhileTheValuesGoOn() {
        QVERIFY(StartSimAndApp({}));
        QVERIFY(app_.startup.Ready());
        korvo::ui::StripChart* chart = main().STRIPChart;
        korvo::ui::EvalGraph* eval = main().GRAPHEvalMaster;
        std::vector<double> heldTrace;
        std::optional<korvo::measure::PlotPoint> heldCursor;
        std::uint16_t posAtFreeze = 0;
        bool chartHeld = false;
        bool evalHeld = false;
        bool valuesWentOn = false;
        bool historyWentOn = false;
        At(300, [&] {
            // A flush comes first so that the held picture is the newest one the cycles stored,
            // not an older one still waiting for a pacer.
            korvo::test::FlushDisplays(context());
            Click(main().TOGGBTNFreeze);
            // In the pixel view, trace 5 is the MASTER position trace.
            heldTrace = chart->view().traces[5].values;
            heldCursor = eval->cursor1();
            posAtFreeze = app_.state().measurement.MasterPos();
        });
        At(800, [&] {
            // Flushing again pushes any update the freeze failed to hold into the widgets, so a
            // broken freeze shows up as a changed trace here.
            korvo::test::FlushDisplays(context());
            const std::uint16_t pos = app_.state().measurement.MasterPos();
            chartHeld = chart->view().traces[5].values == heldTrace;
            evalHeld = eval->cursor1() == heldCursor;
            // The numeric display must follow the live position even while the graphs are frozen.
            valuesWentOn =
                pos != posAtFreeze && main().NDISPmasterPos->text() == QString::number(pos);
            // The newest history slot of trace 5 equals the current position, so the history keeps
            // recording while the picture is held.
            historyWentOn = app_.state().chartHistory.At(korvo::measure::kChartPoints - 1, 5) ==
                            static_cast<double>(pos);
        });
        At(900, [&] { Click(main().BTNStop); });
        // The second STOP is there so that the test cannot hang if the 900 ms STOP did not end the
        // transfer.
        At(20000, [&] { Click(main().BTNStop); });
        // This call returns only after a STOP has ended the transfer, and the timers above fire
        // inside it.
        Click(main().BTNRun);
        // The 20 s timer is removed here, so it cannot fire later on the locals it captured.
        timers_.clear();

        QVERIFY(chartHeld);
        QVERIFY(evalHeld);
        QVERIFY(valuesWentOn);
        QVERIFY(historyWentOn);
        // The transfer is over; the graphs still hold the picture of the moment of freezing.
        const double lastPos = app_.state().measurement.MasterPos();
        QCOMPARE(chart->view().traces[5].values, heldTrace);
        // The transfer went on after freezing, so the held last point differs from the final
        // position.
        QVERIFY(heldTrace.back() != lastPos);
        QVERIFY(chart->accessibleDescription().startsWith(QStringLiteral("frozen")));
        // The touch panel's FREEZE toggle mirrors the main one.
        QVERIFY(app_.panels().TouchGraphPanel().TOGGBTNFreeze->isChecked());

        // Released, the newest is there at once, with no cycle to bring it.
        Click(main().TOGGBTNFreeze);
        QVERIFY(!app_.panels().TouchGraphPanel().TOGGBTNFreeze->isChecked());
        QCOMPARE(chart->view().traces[5].values.back(), lastPos);
        // The expected cursor is computed with the same word calculation, from the newest
        // measurement and the current evaluation mode.
        const auto words = korvo::measure::ComputeCursorWords(
            app_.state().frame.Get(korvo::params::CommonField::EvalMode), app_.state().measurement);
        QCOMPARE(eval->cursor1()->x, static_cast<double>(words.MasterCursor1));
        QVERIFY(!chart->accessibleDescription().startsWith(QStringLiteral("frozen")));
    }

    void freezeHoldsTheVideoGraphsAndTheTouchToggleIsTheTwin() {
        QVERIFY(StartOffline());
        korvo::ui::VideoGraph* video = app_.panels().TouchVideoPanel().GRAPHVideoMaster;
        // The first plot is shown before freezing. This time the freeze is switched on from the
        // touch toggle.
        video->ShowPlot(RampVideo(), {0.0, 4096.0}, QStringLiteral("first"));
        Click(app_.panels().TouchGraphPanel().TOGGBTNFreeze);
        QVERIFY(main().TOGGBTNFreeze->isChecked());
        // A flat curve at 9 arrives while the graph is frozen.
        video->ShowPlot(
            korvo::measure::PlotVideo(Flat(9), Flat(64), korvo::measure::FixedVideoXScale(), 256),
            {0.0, 4096.0}, QStringLiteral("second"));
        // Point 10 of the ramp is 20, so the graph still shows the first plot.
        QCOMPARE(video->plot().traces[0].points[10].y, 20.0);
        QVERIFY(video->accessibleDescription().contains(QStringLiteral("first")));
        // The freeze is released through the accessibility toggle of the main button, and the
        // touch twin has to follow.
        DoAction(main().TOGGBTNFreeze, QAccessibleActionInterface::toggleAction());
        QTRY_VERIFY(!app_.panels().TouchGraphPanel().TOGGBTNFreeze->isChecked());
        // The held second plot appears as soon as the freeze is released.
        QCOMPARE(video->plot().traces[0].points[10].y, 9.0);
        QVERIFY(video->accessibleDescription().contains(QStringLiteral("second")));
    }

    void stripChartCursorsReadByMouseKeysAndAccessibility() {
        QVERIFY(StartOffline());
        korvo::ui::StripChart* chart = main().STRIPChart;
        chart->ShowChart(RampChart());
        // Slot s holds point s - 1 of the history (the first slot is empty): 1000 + 10 (s - 1).
        QTest::mouseClick(chart, Qt::LeftButton, {}, PointOn(chart, 41));
        QCOMPARE(chart->cursors().at(0), std::optional<std::size_t>(41));
        QCOMPARE(Read(chart->readout(), 0, 0), 1400.0);
        // The readout's x for slot 41 is −59, which is 41 − 100, counted from the newest slot.
        QCOMPARE(chart->readout().cursors[0]->x, -59.0);
        // A second click places cursor 2 at slot 91, which reads 1000 + 10 × 90 = 1900.
        QTest::mouseClick(chart, Qt::LeftButton, {}, PointOn(chart, 91));
        QCOMPARE(Read(chart->readout(), 1, 0), 1900.0);
        // On MASTER the delta is 1900 − 1400 = 500. On SLAVE it is 0 because that trace is flat.
        QCOMPARE(chart->readout().DeltaValue(0), std::optional<double>(500.0));
        QCOMPARE(chart->readout().DeltaValue(1), std::optional<double>(0.0));
        QVERIFY(chart->accessibleDescription().contains(
            QStringLiteral("C2-C1: +50 point, MASTER +500 pixel, SLAVE +0 pixel")));

        // Keys move the active cursor (cursor 2), Space switches to cursor 1.
        chart->setFocus();
        // Left moves cursor 2 by one slot (91 to 90) and Shift+Left by ten (90 to 80).
        QTest::keyClick(chart, Qt::Key_Left);
        QTest::keyClick(chart, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(chart->cursors().at(1), std::optional<std::size_t>(80));
        QTest::keyClick(chart, Qt::Key_Space);
        // Right moves cursor 1 from slot 41 to slot 42. Slot 80 reads 1790 and slot 42 reads 1410,
        // so the delta is 380.
        QTest::keyClick(chart, Qt::Key_Right);
        QCOMPARE(chart->cursors().at(0), std::optional<std::size_t>(42));
        QCOMPARE(chart->readout().DeltaValue(0), std::optional<double>(380.0));

        // The accessibility layer's actions do what the keys do.
        DoAction(chart, QAccessibleActionInterface::increaseAction());
        QCOMPARE(Read(chart->readout(), 0, 0), 1420.0);
        DoAction(chart, korvo::ui::SwitchCursorActionName());
        // After the switch, decrease moves cursor 2 from slot 80 to 79, which reads 1780.
        DoAction(chart, QAccessibleActionInterface::decreaseAction());
        QCOMPARE(Read(chart->readout(), 1, 0), 1780.0);
        QVERIFY(chart->accessibleDescription().contains(QStringLiteral("MASTER 1780 pixel")));

        // A drag takes the nearer cursor and moves it; the values scroll under standing cursors.
        Drag(chart, PointOn(chart, 79), PointOn(chart, 100));
        QCOMPARE(chart->cursors().at(1), std::optional<std::size_t>(100));
        QCOMPARE(Read(chart->readout(), 1, 0), 1990.0);
        auto moved = RampChart();
        // Only the newest value changes. Cursor 2, standing on slot 100, must now read 2500
        // without being moved.
        moved.traces[5].values.back() = 2500.0;
        chart->ShowChart(moved);
        QCOMPARE(Read(chart->readout(), 1, 0), 2500.0);
        // Escape removes both cursors, and the description then mentions no cursors.
        QTest::keyClick(chart, Qt::Key_Escape);
        QVERIFY(!chart->cursors().AnyPlaced());
        QVERIFY(!chart->accessibleDescription().contains(QStringLiteral("cursors")));
    }

    void videoCursorsReadPositionCountsAndReferenceByTouch() {
        QVERIFY(StartOffline());
        korvo::ui::VideoGraph* video = app_.panels().TouchVideoPanel().GRAPHVideoMaster;
        // The video graph is checked only once it is visible, so both the TSD window and the touch
        // video panel are shown first.
        QWidget* window = app_.panels().Widget(korvo::ui::PanelId::TSDPANEL);
        window->show();
        app_.panels().Widget(korvo::ui::PanelId::TouchVideoPanel)->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(video->isVisible());
        video->ShowPlot(RampVideo(), {0.0, 4096.0}, QStringLiteral("MASTER video"));
        // The reference has 128 points at 100, the same length as a video curve.
        std::vector<double> reference(128, 100.0);
        video->SetReferenceCurve(reference);

        // A finger places cursor 1 and a second touch, dragged, cursor 2.
        QPointingDevice* screen = QTest::createTouchDevice();
        QTest::touchEvent(video, screen).press(0, PointOn(video, 10));
        QTest::touchEvent(video, screen).release(0, PointOn(video, 10));
        // The second touch presses at point 60 and is dragged to point 70, so cursor 2 ends at
        // point 70.
        QTest::touchEvent(video, screen).press(0, PointOn(video, 60));
        QTest::touchEvent(video, screen).move(0, PointOn(video, 70));
        QTest::touchEvent(video, screen).release(0, PointOn(video, 70));
        const CursorReadout r = video->readout();
        QCOMPARE(r.cursors[0]->x, 320.0); // the fixed scale: 32 positions per point
        QCOMPARE(r.cursors[1]->x, 2240.0);
        // The ramp reads 2 × 10 = 20 and 2 × 70 = 140, the threshold is flat at 64 and the
        // reference reads 100. The deltas are therefore 2240 − 320 = 1920, then 120, 0 and 0.
        QCOMPARE(Read(r, 0, 0), 20.0);
        QCOMPARE(Read(r, 1, 0), 140.0);
        QCOMPARE(Read(r, 1, 1), 64.0);
        QCOMPARE(r.channels.back(), std::string("reference"));
        QCOMPARE(Read(r, 1, 2), 100.0);
        QVERIFY(video->accessibleDescription().contains(
            QStringLiteral("C2-C1: +1920 pixel, video +120 counts, threshold +0 counts, "
                           "reference +0 counts")));

        // The reference lies in grey where the live curve does not.
        const QImage painted = video->grab().toImage();
        // At point 64 the ramp is at 128 and the reference at 100, so their heights differ in that
        // pixel column. The whole column is scanned, so the check does not depend on which row the
        // reference lands on.
        const QPointF greyAt(video->CursorX(64), 0.0);
        bool greySeen = false;
        for (int y = 0; y < painted.height(); ++y) {
            const QColor c = painted.pixelColor(qRound(greyAt.x()), y);
            // Any grey within 12 of 0xA0 on each channel counts, which allows for antialiasing.
            greySeen |= std::abs(c.red() - 0xA0) < 12 && std::abs(c.green() - 0xA0) < 12 &&
                        std::abs(c.blue() - 0xA0) < 12;
        }
        QVERIFY(greySeen);
        video->ClearReferenceCurve();
        // Once the reference is cleared, only the video and threshold channels remain.
        QCOMPARE(video->readout().channels.size(), std::size_t(2));
        QVERIFY(!video->accessibleDescription().contains(QStringLiteral("reference")));
    }

    void savedGraphsDecodeAndParse_data() {
        QTest::addColumn<QString>("graphName");
        QTest::addColumn<int>("curvePoints");
        QTest::newRow("strip chart") << "STRIPChart" << int(korvo::measure::kChartPoints);
        QTest::newRow("MASTER video") << "GRAPHVideoMaster" << 128;
        // The SLAVE evaluation graph has nothing plotted offline, so only its files' decoding and
        // parsing are checked.
        QTest::newRow("SLAVE evaluation") << "GRAPHEvalSlave" << 0;
    }

    void savedGraphsDecodeAndParse() {
        QFETCH(QString, graphName);
        QFETCH(int, curvePoints);
        QVERIFY(StartOffline());
        main().STRIPChart->ShowChart(RampChart());
        main().GRAPHVideoMaster->ShowPlot(RampVideo(), {0.0, 4096.0}, QStringLiteral("ramp"));
        // The MASTER video graph is made visible before it is saved.
        main().GRAPHVideoMaster->show();
        auto* graph = app_.panels()
                          .Widget(korvo::ui::PanelId::PANEL)
                          ->findChild<korvo::ui::GraphFrame*>(graphName);
        QVERIFY(graph);

        const QString png = QDir(dir_->path()).filePath(QStringLiteral("graph.png"));
        SaveThroughMenu(graph, GraphFileFormat::Png, png);
        QCOMPARE(app_.popups.dialogs.back().filter, QStringLiteral("*.png"));
        QVERIFY(app_.popups.dialogs.back().defaultName.endsWith(QStringLiteral(".png")));
        QImage image;
        QVERIFY(image.load(png, "PNG"));
        // The PNG is rendered at device pixels, so its size is the widget size times the pixel
        // ratio.
        QCOMPARE(image.size(), graph->size() * graph->devicePixelRatio());

        // The path is given without an extension. The test expects the file at this path plus
        // ".svg".
        const QString svg = QDir(dir_->path()).filePath(QStringLiteral("graph"));
        SaveThroughMenu(graph, GraphFileFormat::Svg, svg);
        QFile file(svg + QStringLiteral(".svg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        bool parsed = false;
        const std::vector<int> lines = PolylineLengths(file.readAll(), &parsed);
        QVERIFY(parsed);
        if (curvePoints > 0) {
            QVERIFY(!lines.empty());
            // The longest polyline is the curve: kChartPoints points for the strip chart and 128
            // for the video graph.
            QCOMPARE(lines.front(), curvePoints);
        }
        // Neither save produced an error message.
        QVERIFY(app_.popups.messages.empty());
    }

    void aFailedSaveSaysWhyAndLeavesNoFile() {
        QVERIFY(StartOffline());
        korvo::ui::StripChart* chart = main().STRIPChart;
        chart->ShowChart(RampChart());
        // The folder does not exist, so the write must fail.
        const QString path =
            QDir(dir_->path()).filePath(QStringLiteral("no-such-folder/chart.png"));
        SaveThroughMenu(chart, GraphFileFormat::Png, path);
        QCOMPARE(app_.popups.messages.size(), std::size_t(1));
        // The message names the path in the platform's native form.
        QVERIFY(app_.popups.messages[0].text.contains(QDir::toNativeSeparators(path)));
        QVERIFY(!QFile::exists(path));

        // An existing file is only replaced when the operator says so, and then whole.
        const QString existing = QDir(dir_->path()).filePath(QStringLiteral("old.png"));
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The operator declines the overwrite, so the 3-byte file stays as it was.
        app_.popups.yesNoAnswers = {false};
        SaveThroughMenu(chart, GraphFileFormat::Png, existing);
        QCOMPARE(QFileInfo(existing).size(), qint64(3));
        app_.popups.yesNoAnswers = {true};
        // After a yes, the old bytes are replaced by a complete PNG of the chart's size.
        SaveThroughMenu(chart, GraphFileFormat::Png, existing);
        QVERIFY(QImage(existing).size() == chart->size() * chart->devicePixelRatio());
    }

    void theMenuOpensByRightClickAndAccessibility() {
        QVERIFY(StartOffline());
        korvo::ui::StripChart* chart = main().STRIPChart;
        QTest::mouseClick(chart, Qt::RightButton, {}, chart->rect().center());
        QVERIFY(chart->exportMenu() && chart->exportMenu()->isVisible());
        chart->exportMenu()->close();
        // The accessibility layer's show-menu action opens the export menu of the evaluation
        // graph.
        DoAction(main().GRAPHEvalMaster, QAccessibleActionInterface::showMenuAction());
        QVERIFY(main().GRAPHEvalMaster->exportMenu() &&
                main().GRAPHEvalMaster->exportMenu()->isVisible());
        main().GRAPHEvalMaster->exportMenu()->close();
        // The video graphs' right click stays with their help text; the keys open the menu.
        main().GRAPHVideoMaster->show();
        QTest::mouseClick(main().GRAPHVideoMaster, Qt::RightButton, {},
                          main().GRAPHVideoMaster->rect().center());
        QVERIFY(main().HelpText2->isVisible());
        // No export menu was ever created for the video graph by the right click.
        QVERIFY(!main().GRAPHVideoMaster->exportMenu());
        QVERIFY(OpenMenuByKey(main().GRAPHVideoMaster, false)->isVisible());
    }

    // The menu deletes itself once closed; that delete is deferred to the event loop, so the
    // loop must run between the two openings for the frame to meet a deleted menu.
    void theMenuOpensAgainAfterItWasClosedAndDeleted() {
        QVERIFY(StartOffline());
        korvo::ui::StripChart* chart = main().STRIPChart;
        QTest::mouseClick(chart, Qt::RightButton, {}, chart->rect().center());
        QPointer<QMenu> first = chart->exportMenu();
        QVERIFY(first && first->isVisible());
        QTest::keyClick(first, Qt::Key_Escape);
        // QTRY_VERIFY runs the event loop, so the deferred delete takes place and the QPointer
        // becomes null.
        QTRY_VERIFY(first.isNull());
        // The frame lets go of its pointer as well, so the next opening creates a fresh menu.
        QVERIFY(!chart->exportMenu());
        QTest::mouseClick(chart, Qt::RightButton, {}, chart->rect().center());
        QVERIFY(chart->exportMenu() && chart->exportMenu()->isVisible());
        chart->exportMenu()->close();
    }
};

QTEST_MAIN(GraphToolsTest)
#include "graph_tools_test.moc"
