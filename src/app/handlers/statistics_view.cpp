/*
 * Two statistics pages, one for each layout, share one StatisticsPages state: live statistics that
 * every transfer cycle adds to, and optionally the statistics of a loaded recorder file. A value
 * fed in or a START only marks both pages stale and asks the statistics pacer to draw, and the
 * pacer's push redraws only the pages that are visible. Operator actions such as reset, hold,
 * zoom, load or showing a page mark both pages stale and draw at once. Hold and zoom are read from
 * the desktop page's toggles, and the touch page's toggles are kept equal to them. Exports cover
 * the figures as CSV, the loaded recording as CSV and either graph as an image.
 */
#include "app/handlers/statistics_view.h"

#include "app/app_context.h"
#include "app/file_places.h"
#include "app/handlers/export_file.h"
#include "app/handlers/graph_tools.h"
#include "app/statistics_pages.h"
#include "measure/recording_chart.h"
#include "recorder/recorder_csv.h"
#include "recorder/recorder_reader.h"
#include "recorder/statistics_csv.h"
#include "ui/event_adapter.h"
#include "ui/graphs/histogram_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/statistics_page.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <filesystem>
#include <functional>

namespace korvo::app {

namespace {

// The page areas of the two layouts, where the other pages stand.
constexpr QPoint kDesktopPageAt{5, 91};
constexpr QPoint kTouchPageAt{10, 6};

// Index 0 is the desktop page and index 1 the touch page, the same order ShowStale uses for the
// stale flags.
std::array<ui::StatisticsPage*, 2> Pages(StatisticsPages& pages) {
    return {pages.desktop, pages.touch};
}

// Only the desktop toggle is read; SetHeld keeps both toggles equal, so the touch toggle never
// differs from it.
bool Held(const StatisticsPages& pages) {
    return pages.desktop->holdToggle()->isChecked();
}

// For a file named RUN.DAT with one section this gives "File: RUN.DAT (1 recording)"; with three
// sections it gives "File: RUN.DAT (3 recordings)".
QString SourceText(const StatisticsPages& pages) {
    if (pages.file) {
        return QStringLiteral("File: %1 (%2 recording%3)")
            .arg(pages.fileName)
            .arg(pages.fileRecordings)
            .arg(pages.fileRecordings == 1 ? QString() : QStringLiteral("s"));
    }
    return Held(pages) ? QStringLiteral("Transfer, held across START")
                       : QStringLiteral("Transfer, since START");
}

bool Zoomed(const StatisticsPages& pages) {
    return pages.desktop->zoomToggle()->isChecked();
}

// The figures and the histogram come from the set pages.shown() returns. The recording chart is
// drawn only when a loaded file holds at least one value, and the page is told in both cases
// whether the chart applies.
void Show(StatisticsPages& pages, ui::StatisticsPage& page, int mmAxisDecimals) {
    measure::LiveStatistics& shown = pages.shown();
    page.ShowSource(SourceText(pages));
    page.ShowFigures(measure::StatisticsFigureTexts(shown.Snapshot()));
    page.histogram()->ShowHistogram(shown.CurrentHistogram());
    const bool recording = pages.file.has_value() && !pages.fileValues.empty();
    if (recording) {
        // Without limits there is no band to zoom to.
        page.zoomToggle()->setEnabled(pages.fileLimits.has_value());
        page.recording()->ShowChart(measure::ViewRecording(pages.fileValues, pages.fileLimits,
                                                           Zoomed(pages), mmAxisDecimals));
    }
    page.ShowRecording(recording);
}

// The statistics pacer's push: each page that shows and has anything new.
void ShowStale(AppContext& context) {
    StatisticsPages& pages = context.statistics;
    for (std::size_t i = 0; i < 2; ++i) {
        ui::StatisticsPage* page = Pages(pages)[i];
        // A hidden page keeps its stale flag, so it is drawn the next time ShowPage or the pacer
        // finds it visible.
        if (pages.stale[i] && page->isVisible()) {
            Show(pages, *page, context.state.device.mmAxisDecimals);
            pages.stale[i] = false;
        }
    }
}

// Both pages are marked stale first, so a hidden page is also brought up to date once it is shown.
void ShowNow(AppContext& context) {
    context.statistics.MarkStale();
    ShowStale(context);
}

void ShowPage(AppContext& context, ui::StatisticsPage& page) {
    page.show();
    page.raise();
    ShowNow(context);
}

// The live statistics and any loaded file are both dropped, so the pages show freshly emptied live
// figures.
void Reset(AppContext& context) {
    StatisticsPages& pages = context.statistics;
    pages.live.Reset();
    pages.ForgetFile();
    ShowNow(context);
}

// The signal blocker keeps the copied state from running the other page's bound handler a second
// time.
void SetHeld(AppContext& context, bool held) {
    for (ui::StatisticsPage* page : Pages(context.statistics)) {
        const QSignalBlocker quiet(page->holdToggle());
        page->holdToggle()->setChecked(held);
    }
    ShowNow(context);
}

void SetZoomed(AppContext& context, bool zoomed) {
    for (ui::StatisticsPage* page : Pages(context.statistics)) {
        const QSignalBlocker quiet(page->zoomToggle());
        page->zoomToggle()->setChecked(zoomed);
    }
    ShowNow(context);
}

// The file carries no tolerance limits: the lamp's limits of now are taken, when they are a
// band at all (before the first transfer they are not set).
std::optional<measure::EvalContext> LampNow(const AppContext& context) {
    const measure::EvalContext& eval = context.state.eval;
    // If the upper limit is 1200 and the lower 1000, the band is used; if the upper limit is equal
    // to or below the lower, the file's values are added without lamp limits.
    if (eval.UpperLimitUm <= eval.LowerLimitUm) {
        return std::nullopt;
    }
    return eval;
}

// A file that fails to read changes nothing. On success, all file fields are replaced together and
// the pages are drawn at once.
void LoadFile(AppContext& context) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("Statistics of a recorder file");
    spec.directory = DocumentsFolder(context.state);
    spec.defaultName = QStringLiteral("RECORD.DAT");
    spec.filter = QStringLiteral("*.DAT");
    spec.confirmLabel = QStringLiteral("Load");
    const auto chosen = context.popups.ChooseLoadFile(spec);
    if (!chosen) {
        return;
    }
    recorder::RecorderReadResult read =
        recorder::ReadRecorderFile(std::filesystem::path(chosen->toStdWString()));
    if (!read.ok()) {
        // What was shown stays: a refused file replaces nothing.
        context.popups.Message(QStringLiteral("Recorder file not read"),
                               QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(*chosen),
                                                            QString::fromStdString(read.error)));
        return;
    }
    const std::optional<measure::EvalContext> lamp = LampNow(context);
    measure::LiveStatistics stats;
    for (const recorder::RecorderSection& section : read.contents->sections) {
        for (const recorder::RecorderRow& row : section.rows) {
            // With a band, each value is judged against the lamp limits of now; without one, only
            // the plain value is added.
            lamp ? stats.Add(row.valueUm, *lamp) : stats.Add(row.valueUm);
        }
    }
    // A second pass flattens every section's values, in file order, into one series for the
    // recording chart.
    std::vector<std::int32_t> values;
    for (const recorder::RecorderSection& section : read.contents->sections) {
        for (const recorder::RecorderRow& row : section.rows) {
            values.push_back(row.valueUm);
        }
    }
    StatisticsPages& pages = context.statistics;
    pages.file = std::move(stats);
    pages.fileName = QFileInfo(*chosen).fileName();
    pages.fileRecordings = read.contents->sections.size();
    pages.fileContents = std::move(read.contents);
    pages.fileValues = std::move(values);
    // The limits used for the figures are kept, so the zoom band of the chart matches them.
    pages.fileLimits = lamp;
    ShowNow(context);
}

// The export uses the same set the pages show, either the loaded file or the live figures.
void SaveCsv(AppContext& context) {
    const std::string csv = recorder::StatisticsCsv(context.statistics.shown().Snapshot());
    const ExportFileSpec spec{QStringLiteral("Save statistics as CSV"),
                              QStringLiteral("statistics"), QStringLiteral("csv"),
                              QStringLiteral("Statistics file already exists - overwrite ?")};
    if (const auto path = ChooseExportFile(context, spec)) {
        WriteExportFile(context, *path, QByteArray::fromStdString(csv),
                        QStringLiteral("Statistics not saved"));
    }
}

void SaveRecordingCsv(AppContext& context) {
    const StatisticsPages& pages = context.statistics;
    // The recording CSV needs the parsed file contents; it does nothing while only live statistics
    // exist.
    if (!pages.file || !pages.fileContents) {
        return;
    }
    const ExportFileSpec spec{QStringLiteral("Save the recording as CSV"),
                              QStringLiteral("recording"), QStringLiteral("csv"),
                              QStringLiteral("CSV file already exists - overwrite ?")};
    if (const auto path = ChooseExportFile(context, spec)) {
        WriteExportFile(context, *path,
                        QByteArray::fromStdString(recorder::RecorderCsv(*pages.fileContents)),
                        QStringLiteral("Recording not saved"));
    }
}

// All other events from the button are ignored; the action runs only on a commit.
void OnCommit(QPushButton* button, std::function<void()> action) {
    ui::Bind(button, [action = std::move(action)](int event) {
        if (event == ui::kEventCommit) {
            action();
        }
    });
}

} // namespace

// Each page is parented to its layout's main panel and starts hidden until a page toggle shows it.
void CreateStatisticsPages(ui::PanelSet& panels, StatisticsPages& pages) {
    pages.desktop = new ui::StatisticsPage(ui::StatisticsPage::Sizing::Desktop,
                                           panels.Widget(ui::PanelId::PANEL));
    pages.desktop->move(kDesktopPageAt);
    pages.desktop->hide();
    pages.touch = new ui::StatisticsPage(ui::StatisticsPage::Sizing::Touch,
                                         panels.Widget(ui::PanelId::TSDPANEL));
    pages.touch->move(kTouchPageAt);
    pages.touch->hide();
}

// START always drops a loaded file. It restarts the live figures only when hold is off, and the
// drawing is left to the next pacer push.
void StartStatistics(AppContext& context) {
    StatisticsPages& pages = context.statistics;
    pages.ForgetFile();
    if (!Held(pages)) {
        pages.live.Reset();
    }
    pages.MarkStale();
}

// The live figures always grow. While a file is loaded, no redraw is requested, so the file's
// figures stay on screen during the transfer.
void FeedStatistics(AppContext& context, std::int32_t valueUm,
                    const measure::EvalContext& lampLimits) {
    StatisticsPages& pages = context.statistics;
    pages.live.Add(valueUm, lampLimits);
    if (!pages.file) {
        pages.MarkStale();
        context.displays.statisticsPacer.Request();
    }
}

void ShowDesktopStatisticsPage(AppContext& context) {
    ShowPage(context, *context.statistics.desktop);
}

void ShowTouchStatisticsPage(AppContext& context) {
    ShowPage(context, *context.statistics.touch);
}

void BindStatisticsPages(AppContext& context) {
    // Pacer pushes draw only the pages that are stale and visible, through ShowStale.
    context.displays.statisticsPacer.SetPush([&context] { ShowStale(context); });
    for (ui::StatisticsPage* page : Pages(context.statistics)) {
        OnCommit(page->resetButton(), [&context] { Reset(context); });
        QPushButton* hold = page->holdToggle();
        // Each toggle's handler reads its own checked state after the commit and copies it to the
        // other page.
        OnCommit(hold, [&context, hold] { SetHeld(context, hold->isChecked()); });
        OnCommit(page->loadButton(), [&context] { LoadFile(context); });
        OnCommit(page->saveButton(), [&context] { SaveCsv(context); });
        QPushButton* zoom = page->zoomToggle();
        OnCommit(zoom, [&context, zoom] { SetZoomed(context, zoom->isChecked()); });
        ui::StripChart* recording = page->recording();
        recording->OfferCsvExport(true);
        // The recording chart offers both an image export and the recorder CSV; the histogram
        // offers only the image export.
        QObject::connect(recording, &ui::GraphFrame::exportRequested, recording,
                         [&context, recording](ui::GraphFileFormat format) {
                             SaveGraph(context, *recording, QStringLiteral("recording"), format);
                         });
        QObject::connect(recording, &ui::GraphFrame::csvExportRequested, recording,
                         [&context] { SaveRecordingCsv(context); });
        ui::HistogramGraph* graph = page->histogram();
        QObject::connect(graph, &ui::GraphFrame::exportRequested, graph,
                         [&context, graph](ui::GraphFileFormat format) {
                             SaveGraph(context, *graph, QStringLiteral("histogram"), format);
                         });
    }
}

} // namespace korvo::app
