// The statistics pages on the real widgets against korvo-sim: the figures follow a transfer,
// RESET clears them, START restarts them unless HOLD is on, the exports write files that read
// back (statistics and strip-chart history as CSV, histogram as PNG and SVG), a recorder file
// fills the page and a damaged one is refused with its line.
#include "app/paced_displays.h"
#include "app/statistics_pages.h"
#include "flush_displays.h"
#include "measure/statistics_figures.h"
#include "recorder/recorder_file.h"
#include "shell_fixture.h"
#include "ui/graphs/histogram_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/statistics_page.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <numeric>

using korvo::measure::StatisticsFigure;

namespace {

std::int64_t Binned(const korvo::measure::Histogram& h) {
    return std::accumulate(h.counts().begin(), h.counts().end(), std::int64_t{0}) +
           h.belowFirstBin() + h.aboveLastBin();
}

QStringList CsvLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast(); // after the last CR LF
    }
    return lines;
}

} // namespace

class StatisticsPageTest : public QObject, public korvo::test::SimRunFixture {
    Q_OBJECT

  private:
    Ui::PANEL& main() { return app_.panels().PANEL(); }
    korvo::app::StatisticsPages& stats() { return app_.context().statistics; }
    korvo::ui::StatisticsPage* page() { return stats().desktop; }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    QString Figure(korvo::ui::StatisticsPage* p, StatisticsFigure f) { return p->FigureText(f); }
    QString Path(const char* name) {
        return QDir(dir_->path()).filePath(QString::fromLatin1(name));
    }

    bool Start() {
        // Paced like a 115200-baud line, so a short run stays below the strip chart's 100 points
        // and the chart's times count its cycles.
        return StartSimAndApp({QStringLiteral("--baud"), QStringLiteral("115200")}) &&
               app_.startup.Ready();
    }

    // START of the layout in use, STOP after `ms`; the cycles that ran, from the chart's times.
    long RunFor(QPushButton* run, QPushButton* stop, int ms) {
        // The newest point before this run: an earlier run's last cycle may share its millisecond
        // with this run's start.
        const std::int64_t before = app_.state().chartTimes.times().back();
        // Owned here, so that no stop is left pending for a later run.
        QTimer stopper;
        stopper.setSingleShot(true);
        QObject::connect(&stopper, &QTimer::timeout, stop, [stop] { stop->click(); });
        stopper.start(ms);
        run->click();
        korvo::test::FlushDisplays(app_.context());
        const auto& times = app_.state().chartTimes.times();
        return std::count_if(times.begin(), times.end(),
                             [before](std::int64_t t) { return t > before; });
    }
    long RunDesktop(int ms) { return RunFor(main().BTNRun, main().BTNStop, ms); }

  private slots:
    void init() { QVERIFY(BeginRun()); }
    void cleanup() { EndRun(); }

    void figuresFollowTheTransferAndResetClearsThem() {
        QVERIFY(Start());
        Click(main().TOGGBTN_Statistics);
        QVERIFY(page()->isVisible());
        QVERIFY(!main().TOGGBTN_Recorder->isChecked() && !main().TOGGBTN_Para0->isChecked());
        QCOMPARE(Figure(page(), StatisticsFigure::Count), QStringLiteral("0"));
        QCOMPARE(Figure(page(), StatisticsFigure::Mean), QStringLiteral("-"));

        const long cycles = RunDesktop(300);
        QVERIFY(cycles > 1 && cycles < 100);
        QCOMPARE(Figure(page(), StatisticsFigure::Count), QString::number(cycles));
        // The limits are the lamp's, in millimetres.
        const auto& eval = app_.state().eval;
        QCOMPARE(Figure(page(), StatisticsFigure::UpperLimit),
                 QString::number(eval.UpperLimitUm / 1000.0, 'f', 3));
        const double mean = Figure(page(), StatisticsFigure::Mean).toDouble();
        QVERIFY(Figure(page(), StatisticsFigure::Min).toDouble() <= mean);
        QVERIFY(mean <= Figure(page(), StatisticsFigure::Max).toDouble());
        const auto& histogram = page()->histogram()->histogram();
        QVERIFY(histogram.has_value());
        QCOMPARE(Binned(*histogram), std::int64_t{cycles});

        Click(page()->resetButton());
        QCOMPARE(Figure(page(), StatisticsFigure::Count), QStringLiteral("0"));
        QCOMPARE(Figure(page(), StatisticsFigure::StdDev), QStringLiteral("-"));
        QCOMPARE(Figure(page(), StatisticsFigure::Cpk), QStringLiteral("-"));
        QVERIFY(!page()->histogram()->histogram().has_value());

        // Another page hides it; its toggle shows it again.
        Click(main().TOGGBTN_Para1);
        QVERIFY(!page()->isVisible());
        QVERIFY(!main().TOGGBTN_Statistics->isChecked());
    }

    void startRestartsTheFiguresUnlessHeld() {
        QVERIFY(Start());
        Click(main().TOGGBTN_Statistics);
        const long first = RunDesktop(250);
        QVERIFY(first > 0);
        const long second = RunDesktop(250);
        QVERIFY(second > 0 && first + second < 100);
        QCOMPARE(Figure(page(), StatisticsFigure::Count), QString::number(second));

        // HOLD, by keyboard: the figures go on across START.
        page()->holdToggle()->setFocus();
        QTest::keyClick(page()->holdToggle(), Qt::Key_Space);
        QVERIFY(page()->holdToggle()->isChecked());
        QVERIFY(stats().touch->holdToggle()->isChecked());
        const long third = RunDesktop(250);
        QVERIFY(third > 0);
        QCOMPARE(Figure(page(), StatisticsFigure::Count), QString::number(second + third));
    }

    void exportsWriteFilesThatReadBack() {
        QVERIFY(Start());
        Click(main().TOGGBTN_Statistics);
        const long cycles = RunDesktop(300);
        QVERIFY(cycles > 0 && cycles < 100);

        app_.popups.saveAnswers.push_back(Path("stats"));
        Click(page()->saveButton());
        const QStringList stats = CsvLines(Path("stats.csv"));
        QCOMPARE(stats.value(0), QStringLiteral("Figure,Value,Unit"));
        QCOMPARE(stats.size(), 13);
        QCOMPARE(stats.value(1), QStringLiteral("Count,%1,").arg(cycles));

        // The strip chart's history, from its menu: one row per cycle, ISO 8601 times.
        app_.popups.saveAnswers.push_back(Path("history.csv"));
        QTest::keyClick(main().STRIPChart, Qt::Key_Menu);
        QMenu* menu = main().STRIPChart->exportMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), 3);
        menu->actions()[2]->trigger();
        menu->close();
        const QStringList history = CsvLines(Path("history.csv"));
        QCOMPARE(history.size(), int(cycles) + 1);
        QVERIFY(history[0].startsWith(QStringLiteral("Time,Setpoint [mm],Measured value [mm]")));
        for (int i = 1; i < history.size(); ++i) {
            const QStringList fields = history[i].split(QLatin1Char(','));
            QCOMPARE(fields.size(), 8);
            QVERIFY2(QDateTime::fromString(fields[0], Qt::ISODateWithMs).isValid(),
                     qPrintable(fields[0]));
        }
        const double newest = history.back().split(QLatin1Char(','))[6].toDouble();
        QCOMPARE(newest, static_cast<double>(app_.state().measurement.MasterPos()));

        // The histogram as a picture and a drawing.
        korvo::ui::HistogramGraph* graph = page()->histogram();
        for (const bool svg : {false, true}) {
            app_.popups.saveAnswers.push_back(Path(svg ? "histogram.svg" : "histogram.png"));
            QTest::keyClick(graph, svg ? Qt::Key_F10 : Qt::Key_Menu,
                            svg ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY(graph->exportMenu() && graph->exportMenu()->isVisible());
            graph->exportMenu()->actions()[svg ? 1 : 0]->trigger();
            graph->exportMenu()->close();
        }
        QImage image;
        QVERIFY(image.load(Path("histogram.png"), "PNG"));
        QCOMPARE(image.size(), graph->size() * graph->devicePixelRatio());
        QFile svg(Path("histogram.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(svg.readAll());
        int elements = 0;
        while (!xml.atEnd()) {
            elements += xml.readNext() == QXmlStreamReader::StartElement ? 1 : 0;
        }
        QVERIFY(!xml.hasError());
        QVERIFY(elements > 10);
        QVERIFY(app_.popups.messages.empty());
    }

    void aRecorderFileFillsThePageAndADamagedOneIsRefusedWithItsLine() {
        QVERIFY(Start());
        Click(main().TOGGBTN_Statistics);
        korvo::recorder::RecorderHeaderValues values{"03-05-2015", "14:07:59", 0.5, 3};
        std::string bytes = korvo::recorder::BuildRecorderHeader(
            korvo::recorder::RecorderHeaderVariant::Main, values, app_.state().frame,
            app_.state().sensors[korvo::params::Sensor::Master].record,
            app_.state().sensors[korvo::params::Sensor::Slave].record);
        for (const char* row : {"1\t2\t10000\t0\t0\t1\t2\t3\r\n", "1\t2\t10200\t0\t0\t1\t2\t3\r\n",
                                "1\t2\t10400\t0\t0\t1\t2\t3\r\n"}) {
            bytes += row;
        }
        QFile good(Path("RECORD.DAT"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(bytes.data(), static_cast<qint64>(bytes.size()));
        good.close();
        app_.popups.loadAnswers.push_back(Path("RECORD.DAT"));
        Click(page()->loadButton());
        QVERIFY(app_.popups.messages.empty());
        QCOMPARE(Figure(page(), StatisticsFigure::Count), QStringLiteral("3"));
        QCOMPARE(Figure(page(), StatisticsFigure::Mean), QStringLiteral("10.2000"));
        QCOMPARE(Figure(page(), StatisticsFigure::Range), QStringLiteral("0.400"));
        QVERIFY(page()->sourceLabel()->text().contains(QStringLiteral("RECORD.DAT")));

        // One row damaged: refused, naming the line, and the page keeps what it showed.
        bytes.insert(bytes.size() - 2, "\tx");
        QFile bad(Path("BAD.DAT"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(bytes.data(), static_cast<qint64>(bytes.size()));
        bad.close();
        const int lastLine = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
        app_.popups.loadAnswers.push_back(Path("BAD.DAT"));
        Click(page()->loadButton());
        QCOMPARE(app_.popups.messages.size(), std::size_t(1));
        QVERIFY2(app_.popups.messages[0].text.contains(QStringLiteral("line %1").arg(lastLine)),
                 qPrintable(app_.popups.messages[0].text));
        QCOMPARE(Figure(page(), StatisticsFigure::Count), QStringLiteral("3"));

        // START goes back to the transfer's figures.
        const long cycles = RunDesktop(200);
        QCOMPARE(Figure(page(), StatisticsFigure::Count), QString::number(cycles));
        QVERIFY(page()->sourceLabel()->text().startsWith(QStringLiteral("Transfer")));
    }

    void aRecordingShowsOverTimeWithCursorsZoomAndItsExports() {
        QVERIFY(Start());
        Click(main().TOGGBTN_Statistics);
        korvo::ui::StripChart* chart = page()->recording();
        QVERIFY(!chart->isVisible());
        QVERIFY(!page()->zoomToggle()->isVisible());
        // The lamp's limits of now: setpoint 10 mm, 0.3 mm either side.
        app_.state().eval.ReferenceUm = 10000;
        app_.state().eval.UpperLimitUm = 10300;
        app_.state().eval.LowerLimitUm = 9700;
        korvo::recorder::RecorderHeaderValues values{"03-05-2015", "14:07:59", 0.5, 4};
        std::string bytes = korvo::recorder::BuildRecorderHeader(
            korvo::recorder::RecorderHeaderVariant::Main, values, app_.state().frame,
            app_.state().sensors[korvo::params::Sensor::Master].record,
            app_.state().sensors[korvo::params::Sensor::Slave].record);
        const std::vector<int> rows{10000, 10200, 10400, 9900};
        for (const int value : rows) {
            bytes += "1\t2\t" + std::to_string(value) + "\t0\t0\t1\t2\t3\r\n";
        }
        QFile file(Path("RECORD.DAT"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        app_.popups.loadAnswers.push_back(Path("RECORD.DAT"));
        Click(page()->loadButton());
        QVERIFY(app_.popups.messages.empty());

        // Beside the histogram: every row in order, the limits and the setpoint flat.
        QVERIFY(chart->isVisible());
        QVERIFY(page()->zoomToggle()->isVisible() && page()->zoomToggle()->isEnabled());
        QVERIFY(chart->geometry().left() >= page()->histogram()->geometry().right());
        const auto& view = chart->view();
        QCOMPARE(view.traces[1].values, (std::vector<double>{10.0, 10.2, 10.4, 9.9}));
        QCOMPARE(view.traces[3].values, std::vector<double>(4, 10.3));
        QCOMPARE(view.traces[4].values, std::vector<double>(4, 9.7));
        // Values and limits in view: 9.7 .. 10.4 mm and a little room.
        QVERIFY(view.axis.min < 9.7 && view.axis.min > 9.6);
        QVERIFY(view.axis.max > 10.4 && view.axis.max < 10.5);

        // The cursors: the keys, then the mouse, read rows and their values.
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_Home);
        QTest::keyClick(chart, Qt::Key_Right);
        QTest::keyClick(chart, Qt::Key_Space);
        QTest::mouseClick(chart, Qt::LeftButton, {},
                          QPoint(static_cast<int>(chart->CursorX(3)),
                                 static_cast<int>(chart->cursorArea().center().y())));
        const korvo::measure::CursorReadout readout = chart->readout();
        QCOMPARE(readout.xUnit, std::string("row"));
        QVERIFY(readout.cursors[0] && readout.cursors[1]);
        QCOMPARE(readout.cursors[0]->x, 2.0);
        QCOMPARE(readout.cursors[1]->x, 4.0);
        QCOMPARE(readout.channels.size(), std::size_t(1)); // the limits are figures above
        QCOMPARE(readout.cursors[0]->values[0], std::optional<double>(10.2));
        QCOMPARE(readout.cursors[1]->values[0], std::optional<double>(9.9));

        // ZOOM: the strip chart's band around the setpoint; two bands take in 10.4 mm.
        Click(page()->zoomToggle());
        QVERIFY(stats().touch->zoomToggle()->isChecked());
        QCOMPARE(chart->view().axis.min, 9.4);
        QCOMPARE(chart->view().axis.max, 10.6);
        // The cursors stay on their rows.
        QCOMPARE(chart->readout().cursors[1]->x, 4.0);
        Click(page()->zoomToggle());
        QVERIFY(chart->view().axis.min < 9.7);

        // The graph's menu: picture, drawing and the rows as CSV.
        QTest::keyClick(chart, Qt::Key_Menu);
        QVERIFY(chart->exportMenu() && chart->exportMenu()->isVisible());
        QCOMPARE(chart->exportMenu()->actions().size(), 3);
        app_.popups.saveAnswers.push_back(Path("recording.csv"));
        chart->exportMenu()->actions()[2]->trigger();
        chart->exportMenu()->close();
        const QStringList csv = CsvLines(Path("recording.csv"));
        QCOMPARE(csv.size(), 5);
        QVERIFY2(csv[3].contains(QStringLiteral(",10400,")), qPrintable(csv[3]));
        app_.popups.saveAnswers.push_back(Path("recording.png"));
        QTest::keyClick(chart, Qt::Key_Menu);
        chart->exportMenu()->actions()[0]->trigger();
        chart->exportMenu()->close();
        QImage image;
        QVERIFY(image.load(Path("recording.png"), "PNG"));
        QVERIFY(app_.popups.messages.empty());

        // START shows the transfer again, without the recording.
        RunDesktop(150);
        QVERIFY(!chart->isVisible());
        QVERIFY(!page()->zoomToggle()->isVisible());
    }

    void theTouchPageFollowsTheTouchTransfer() {
        QVERIFY(Start());
        Click(main().TOGGBTNtouchpanel);
        Ui::TSDPANEL& t = app_.panels().TSDPANEL();
        korvo::ui::StatisticsPage* touch = stats().touch;
        QTest::mouseClick(t.TTOGG_Statistics, Qt::LeftButton);
        QVERIFY(touch->isVisible());
        QVERIFY(t.TTOGG_Statistics->isChecked());
        QVERIFY(!t.TTOGG_Num->isChecked());
        QVERIFY(!app_.panels().Widget(korvo::ui::PanelId::TouchNumPanel)->isVisible());
        QVERIFY(touch->resetButton()->height() >= 40);

        const long cycles = RunFor(t.BTNRun, t.BTNStop, 300);
        QVERIFY(cycles > 0 && cycles < 100);
        QVERIFY(touch->isVisible());
        QCOMPARE(Figure(touch, StatisticsFigure::Count), QString::number(cycles));
        QVERIFY(touch->histogram()->histogram().has_value());
        QTest::mouseClick(touch->resetButton(), Qt::LeftButton);
        QCOMPARE(Figure(touch, StatisticsFigure::Count), QStringLiteral("0"));

        QTest::mouseClick(t.TTOGG_Graph, Qt::LeftButton);
        QVERIFY(!touch->isVisible());
        QVERIFY(!t.TTOGG_Statistics->isChecked());
    }

    void theFiguresFollowAtTheStatisticsPace_data() {
        QTest::addColumn<bool>("touchLayout");
        QTest::newRow("desktop page") << false;
        QTest::newRow("touch page") << true;
    }

    // Counted, not timed: while cycles run a page is rewritten at most once per statistics
    // interval, however many cycles came, and the transfer's end shows its last cycle.
    void theFiguresFollowAtTheStatisticsPace() {
        QFETCH(bool, touchLayout);
        QVERIFY(Start());
        Ui::TSDPANEL& t = app_.panels().TSDPANEL();
        if (touchLayout) {
            Click(main().TOGGBTNtouchpanel);
        }
        Click(touchLayout ? t.TTOGG_Statistics : main().TOGGBTN_Statistics);
        korvo::ui::StatisticsPage* shown = touchLayout ? stats().touch : page();
        QVERIFY(shown->isVisible());
        QSet<QString> countsSeen;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this,
                [&] { countsSeen << Figure(shown, StatisticsFigure::Count); });
        sampler.start(3);
        const korvo::app::DisplayPacer& pacer = app_.context().displays.statisticsPacer;
        const long pushesBefore = pacer.pushes();
        QElapsedTimer wall;
        wall.start();
        const long cycles = touchLayout ? RunFor(t.BTNRun, t.BTNStop, 500) : RunDesktop(500);
        const qint64 ms = wall.elapsed();
        sampler.stop();
        const long pushes = pacer.pushes() - pushesBefore;
        const qint64 intervals = ms / korvo::app::kStatisticsInterval.count();
        const QString counts = QStringLiteral("%1 pushes, %2 counts seen, %3 cycles in %4 ms")
                                   .arg(pushes)
                                   .arg(countsSeen.size())
                                   .arg(cycles)
                                   .arg(ms);
        // The bound below means something only when cycles came much faster than it.
        QVERIFY2(cycles > 4 * (intervals + 2), qPrintable(counts));
        // One at the start, one per interval, and the flush at the end.
        QVERIFY2(pushes <= intervals + 2, qPrintable(counts));
        // The page's own "0" before the first push, then one text per push at most.
        QVERIFY2(countsSeen.size() <= pushes + 1, qPrintable(counts));
        QCOMPARE(Figure(shown, StatisticsFigure::Count), QString::number(cycles));
    }
};

QTEST_MAIN(StatisticsPageTest)
#include "statistics_page_test.moc"
