/*
 * Runs the calibration page: loading a calibration file into one sensor's record and table,
 * writing records and linearisation tables to the sensor's XFLASH, reading and verifying them,
 * switching edit mode, and the table graph window. Every link job goes through RunWhenLinkFree. It
 * runs the job at once, or parks it in CalibPageWork, the page's child object found by
 * CalibWorkOf. A parked job waits until the link's owner hands the link over or the giveUp timer
 * refuses it. While a job runs, jobRunning is set and the XFlashJob control set is dimmed, so file
 * loads and edit-mode changes are ignored meanwhile. BindCalibPage binds the handlers, makes the
 * graph window, connects the giveUp timer and starts in display mode.
 */
#include "app/handlers/calib_page.h"

#include "app/app_context.h"
#include "app/control_sets.h"
#include "app/file_places.h"
#include "app/handlers/graph_tools.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/parameter_pages.h"
#include "calib/calibration_file.h"
#include "calib/calibration_transfer.h"
#include "calib/calibration_verify.h"
#include "platform/ui_pause.h"
#include "ui/control_style.h"
#include "ui/event_adapter.h"
#include "ui/graphs/calibration_table_graph.h"
#include "ui_CalibPanel.h"
#include "ui_PANEL.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace korvo::app {
namespace {

using params::Sensor;

// Any other index of the master/slave switch means SLAVE.
constexpr int kMasterIndex = 1; // the switch's MASTER position
// Colours as 0xRRGGBB: white for fields open to edits, light grey for fields that only display.
constexpr std::uint32_t kEditableBackground = 0xFFFFFF;
constexpr std::uint32_t kDisplayBackground = 0xE0E0E0;
constexpr char kNoValidFile[] = "No valid calib.-file selected!";

// Uses the view's size, so the text needs no terminating NUL.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The link may carry an XFLASH order now: its owner says so.
bool LinkFree(AppContext& context) {
    // Only a RunNow verdict counts as free; any other verdict makes RunWhenLinkFree park the job.
    return context.access.Decide(LinkAction::XFlashOrder).verdict == AccessVerdict::RunNow;
}

bool MasterChosen(AppContext& context) {
    return context.panels.CalibPanel().BINSWmasterslave->currentIndex() == kMasterIndex;
}

std::vector<QAbstractSpinBox*> RecordFields(const RecordControls& f) {
    return {f.calibValueA, f.calibValueB, f.calibValueC, f.offsetUm, f.rangeUm, f.slope};
}

// A load changes the five values of the file, never the slope.
void ShowLoadedValues(const RecordControls& f, const calib::CalibrationRecord& record) {
    ShowNumber(f.calibValueA, record.CalibValueA());
    ShowNumber(f.calibValueB, record.CalibValueB());
    ShowNumber(f.calibValueC, record.CalibValueC());
    ShowNumber(f.offsetUm, record.OffsetUm());
    ShowNumber(f.rangeUm, record.RangeUm());
}

// The SLAVE's offset is not taken: the record keeps the one it holds (from the last read, the
// device check, or the pages read before a send).
void TakeFields(const RecordControls& f, calib::CalibrationRecord& record, bool withOffset) {
    // B and C are narrowed to 16 bits by the casts; the slope field's value is turned into Q14
    // form below.
    record.SetCalibValueA(f.calibValueA->value());
    record.SetCalibValueB(static_cast<std::uint16_t>(f.calibValueB->value()));
    record.SetCalibValueC(static_cast<std::uint16_t>(f.calibValueC->value()));
    if (withOffset) {
        record.SetOffsetUm(f.offsetUm->value());
    }
    record.SetRangeUm(f.rangeUm->value());
    record.SetSlopeQ14(calib::SlopeToQ14(f.slope->value()));
}

void ShowMain(AppContext& context, std::string_view text) {
    context.status.ShowMain(text);
}

// "XFLASH write page 3 of 8" stands on the status line while the sensor works on that page.
calib::PageProgressReport PageProgressOn(AppContext& context) {
    // The returned callable keeps the context by reference, so it may be called only while that
    // context lives.
    return
        [&context](const calib::PageProgress& p) { ShowMain(context, calib::PageProgressText(p)); };
}

// When the controls come back, the file button is set from the edit mode, so a finished job does
// not free it outside edit mode.
void SetXFlashControlsUsable(AppContext& context, bool usable) {
    SetControlsEnabled(context.panels, ControlSet::XFlashJob, usable);
    if (usable) {
        // The file button follows the edit mode.
        context.panels.CalibPanel().PICBTNSelectCalibFile->setEnabled(
            context.state.calibration.editMode);
    }
}

// One XFLASH job at a time, its controls dimmed meanwhile so that nothing changes the tables or
// the records under it.
using XFlashJob = std::function<void(link::SensorLink&)>;

// The inner block ends the link operation before the controls are freed and jobRunning is cleared,
// so the link is handed back before a new order can be clicked.
void RunJob(AppContext& context, const XFlashJob& job) {
    CalibPageWork& work = CalibWorkOf(context);
    work.jobRunning = true;
    SetXFlashControlsUsable(context, false);
    {
        LinkOperationScope operation(context.access);
        job(operation.Link());
    }
    SetXFlashControlsUsable(context, true);
    work.jobRunning = false;
}

// The link's owner hands the link over: the waiting job runs, unless the wait was given up.
void RunWaitingJob(AppContext& context) {
    CalibPageWork& work = CalibWorkOf(context);
    // No job here means the give-up timer refused it already; the late handover then does nothing.
    if (!work.waitingJob) {
        return;
    }
    // The timer is stopped first so it cannot refuse the job while it runs. The slot is emptied
    // before the run, so an order clicked meanwhile meets jobRunning instead.
    work.giveUp.stop();
    const XFlashJob job = std::move(work.waitingJob);
    work.waitingJob = nullptr;
    RunJob(context, job);
}

// Fired by the giveUp timer after kLinkWaitMs. It speaks only when a job still waits; the handover
// that may come later then finds the slot empty.
void GiveUpWaiting(AppContext& context) {
    CalibPageWork& work = CalibWorkOf(context);
    if (work.waitingJob) {
        work.waitingJob = nullptr;
        ShowMain(context, "XFLASH: link busy - order refused!");
    }
}

// Runs the job at once when the link is free. Otherwise a running transfer is told to stop and
// the link's owner starts the job as soon as the link is handed over: waiting here would hold
// up the loop that has to end first.
void RunWhenLinkFree(AppContext& context, XFlashJob job) {
    CalibPageWork& work = CalibWorkOf(context);
    // One order at a time: a click while a job runs or waits is refused with a status text, not
    // queued.
    if (work.jobRunning || work.waitingJob) {
        ShowMain(context, "XFLASH: previous order still running!");
        return;
    }
    if (LinkFree(context)) {
        RunJob(context, job);
        return;
    }
    // A transfer is told to stop only when one runs; otherwise the link is held by something else
    // and the job just waits.
    if (context.access.TransferRunning()) {
        context.access.StopTransfer();
    }
    ShowMain(context, "XFLASH: waiting for the link ...");
    work.waitingJob = std::move(job);
    work.giveUp.start();
    context.access.RunWhenFree([&context] { RunWaitingJob(context); });
}

void WriteRecords(AppContext& context, link::SensorLink& link, calib::SequenceOutcome& outcome) {
    AppState& s = context.state;
    // Pauses, with the UI kept alive, before the first write step.
    platform::PauseKeepingUiAlive(calib::kXFlashStepPauseSeconds);
    // The MASTER's offset field is taken, the SLAVE's is not, so the SLAVE's offset goes out from
    // the held record.
    TakeFields(CalibRecordControls(context.panels, Sensor::Master),
               s.sensors[Sensor::Master].record, true);
    TakeFields(CalibRecordControls(context.panels, Sensor::Slave), s.sensors[Sensor::Slave].record,
               false);
    outcome = calib::WriteCalibrationRecords(
        link, s.sensors[Sensor::Master].record, s.sensors[Sensor::Slave].record,
        [&context](std::string_view t) { ShowMain(context, t); });
    // The status line ends on the link's status after the write, success or not.
    ShowMain(context, link.Status().str());
}

// False when the table write was refused for want of a valid calibration file.
bool WriteTables(AppContext& context, link::SensorLink& link, calib::SequenceOutcome& outcome) {
    AppState& s = context.state;
    // The valid flag is passed as 1 or 0; when it is refused, the popup tells why and nothing goes
    // to the link.
    if (!calib::MayWriteLinearisationTables(s.calibration.fileValid ? 1 : 0)) {
        context.popups.Message(Latin1(calib::kNoCalibrationFileTitle),
                               Latin1(calib::kNoCalibrationFileText));
        return false;
    }
    // The tables as they stand now are written, whatever happens to the page meanwhile.
    const calib::LinearisationTable master = s.sensors[Sensor::Master].table;
    const calib::LinearisationTable slave = s.sensors[Sensor::Slave].table;
    outcome = calib::WriteLinearisationTables(
        link, master, slave, [](double seconds) { platform::PauseKeepingUiAlive(seconds); },
        [&context](std::string_view t) { ShowMain(context, t); }, PageProgressOn(context));
    ShowMain(context, link.Status().str());
    return true;
}

// What a verification compares: the tables and records a write would send.
struct VerifyScope {
    bool tables = true;
    bool records = true;
};

// Reads back what the scope needs and compares it with what the program holds; the result
// (or the read's failure) ends on the status line. The tables read stay for the plot.
void VerifyFlash(AppContext& context, link::SensorLink& link, VerifyScope scope) {
    AppState& s = context.state;
    calib::CalibrationRecord flashRecords[2] = {s.sensors[Sensor::Master].record,
                                                s.sensors[Sensor::Slave].record};
    // When records are in scope and reading them fails, the link's status shows the failure and no
    // tables are read.
    if (scope.records &&
        !Succeeded(calib::ReadCalibrationRecords(link, flashRecords[0], flashRecords[1]))) {
        ShowMain(context, link.Status().str());
        return;
    }
    CalibPageWork& work = CalibWorkOf(context);
    if (scope.tables) {
        calib::LinearisationTable master{};
        calib::LinearisationTable slave{};
        // The empty argument gives the table read no pause callback; the page progress still
        // reaches the status line.
        if (!calib::ReadLinearisationTables(link, master, slave, {}, PageProgressOn(context))
                 .Succeeded()) {
            ShowMain(context, link.Status().str());
            return;
        }
        // The stored flash tables are replaced only after both tables were read; a failed read
        // leaves the earlier ones for the plot.
        work.flashTables[0] = master;
        work.flashTables[1] = slave;
        work.flashTablesRead = true;
    }
    calib::VerifyReport report;
    for (const Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        // The sensor's enum value indexes both flashTables and flashRecords.
        const int i = static_cast<int>(sensor);
        if (scope.tables) {
            calib::AddTableComparison(report, sensor, s.sensors[sensor].table, work.flashTables[i]);
        }
        if (scope.records) {
            calib::AddRecordComparison(report, sensor, s.sensors[sensor].record, flashRecords[i]);
        }
    }
    // The summary replaces the link's status text, so the status line shows the comparison rather
    // than the last read step.
    link.Status().Set(report.Summary());
    ShowMain(context, link.Status().str());
    // Through the connection made in AddTableGraph, the graph window redraws with the tables just
    // read.
    emit work.flashTablesChanged();
}

void WriteCalibration(AppContext& context, link::SensorLink& link) {
    Ui::CalibPanel& p = context.panels.CalibPanel();
    const bool records = p.switchWriteRecords->isChecked();
    const bool tables = p.switchWriteTables->isChecked();
    calib::SequenceOutcome recordOutcome;
    calib::SequenceOutcome tableOutcome;
    if (records) {
        WriteRecords(context, link, recordOutcome);
    }
    // WriteTables runs only with the tables switch on, and a refused table write counts as not
    // written.
    const bool tablesWritten = tables && WriteTables(context, link, tableOutcome);
    // The verification reads back what this write sent, and its result ends the write.
    if (p.switchVerifyAfterWrite->isChecked() && (records || tablesWritten)) {
        VerifyFlash(context, link, {.tables = tablesWritten, .records = records});
        return;
    }
    // The count line below is only for a write of both parts; a single part leaves its own last
    // status standing.
    if (!tablesWritten || !records) {
        return;
    }
    // Both parts ran: the last line must not hide a failure of the first.
    if (recordOutcome.refused || tableOutcome.refused || !recordOutcome.Succeeded() ||
        !tableOutcome.Succeeded()) {
        // snprintf cuts the text to 71 characters and a NUL. "XFLASH write: 1 of 2 records and 0
        // of 16 table steps failed!" has 61 characters and fits.
        char text[72];
        std::snprintf(
            text, sizeof text, "XFLASH write: %i of %i records and %i of %i table steps failed!",
            recordOutcome.failed, recordOutcome.steps, tableOutcome.failed, tableOutcome.steps);
        // A refused part keeps the link status that says why it was refused, in place of the
        // counts.
        if (!recordOutcome.refused && !tableOutcome.refused) {
            link.Status().Set(text);
        }
        ShowMain(context, link.Status().str());
    }
}

void ReadRecords(AppContext& context, link::SensorLink& link) {
    AppState& s = context.state;
    // The pages and the graph follow only a successful read; the status line shows the link status
    // either way.
    if (Succeeded(calib::ReadCalibrationRecords(link, s.sensors[Sensor::Master].record,
                                                s.sensors[Sensor::Slave].record))) {
        ShowCalibrationRecords(context);
        ShowCalibrationTables(context);
    }
    ShowMain(context, link.Status().str());
}

} // namespace

// Made a child of the page, so CalibWorkOf finds it there. giveUp fires once, kLinkWaitMs after
// each start.
CalibPageWork::CalibPageWork(QObject* page) : QObject(page), giveUp(this) {
    setObjectName(QStringLiteral("CalibPageWork"));
    giveUp.setSingleShot(true);
    giveUp.setInterval(kLinkWaitMs);
}

// Made on first use as a direct child of the calibration page; every later call finds the same
// object, since an empty name matches any child of that type.
CalibPageWork& CalibWorkOf(AppContext& context) {
    QWidget* page = context.panels.Widget(ui::PanelId::CalibPanel);
    auto* work = page->findChild<CalibPageWork*>(QString(), Qt::FindDirectChildrenOnly);
    if (work == nullptr) {
        work = new CalibPageWork(page);
    }
    return *work;
}

void CC_PICBTNSelectCalibFile(AppContext& context, int event) {
    // Ignored while a job runs: a load would change the records and tables under it.
    if (event != ui::kEventCommit || CalibWorkOf(context).jobRunning) {
        return;
    }
    AppState& s = context.state;
    const bool master = MasterChosen(context);
    FileDialogSpec spec;
    spec.title = QStringLiteral("KORVO-Calibration-File");
    spec.directory = DocumentsFolder(s);
    spec.defaultName = Latin1(calib::kDefaultCalibrationFileName);
    spec.filter = QStringLiteral("*.dat");
    spec.confirmLabel = QStringLiteral("Load");
    const auto chosen = context.popups.ChooseLoadFile(spec);

    // The master/slave switch decides which sensor's record and table the file fills.
    const Sensor sensor = SensorOf(master);
    calib::CalibrationRecord& record = s.sensors[sensor].record;
    calib::LinearisationTable& table = s.sensors[sensor].table;
    std::string reason;
    // A cancelled dialog gives 0; only 1 counts as a valid load.
    const int result =
        chosen ? calib::ReadCalibrationFile(std::filesystem::path(chosen->toStdWString()), record,
                                            table, &reason)
               : 0;
    QLineEdit* box = context.panels.CalibPanel().textCalibFile;
    if (result == 1) {
        box->setText(QDir::toNativeSeparators(*chosen));
        ShowLoadedValues(CalibRecordControls(context.panels, sensor), record);
        // Marks the sensor's table as loaded from a file, so the graph shows it as the file table.
        CalibWorkOf(context).fileLoaded[static_cast<int>(sensor)] = true;
        ShowCalibrationTables(context);
    } else {
        box->setText(QString::fromLatin1(kNoValidFile));
        if (chosen && !reason.empty()) {
            ShowMain(context, "Calibration file: " + reason);
        }
    }
    // Only a MASTER load sets or clears fileValid; a SLAVE load, valid or not, leaves it as it
    // was.
    if (master) {
        s.calibration.fileValid = result == 1;
    }
}

void CC_TBOXCalibration(AppContext& context, int event) {
    // A right double click toggles edit mode, but not while a job runs.
    if (event == ui::kEventRightDoubleClick && !CalibWorkOf(context).jobRunning) {
        SetCalibrationEditMode(context, !context.state.calibration.editMode);
    }
}

void CC_BINSWmasterslave(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    Ui::CalibPanel& p = context.panels.CalibPanel();
    const bool master = MasterChosen(context);
    p.groupMasterRecord->setVisible(master);
    p.groupSlaveRecord->setVisible(!master);
}

void CC_BTNWriteCalibXF(AppContext& context, int event) {
    // A left click while a transfer runs only stops that transfer; a commit starts the write, and
    // only with at least one write switch on.
    if (event == ui::kEventLeftClick && context.access.TransferRunning()) {
        context.access.StopTransfer();
    } else if (event == ui::kEventCommit) {
        Ui::CalibPanel& p = context.panels.CalibPanel();
        if (p.switchWriteRecords->isChecked() || p.switchWriteTables->isChecked()) {
            RunWhenLinkFree(
                context, [&context](link::SensorLink& link) { WriteCalibration(context, link); });
        }
    }
}

void CC_BTNReadCalibXF(AppContext& context, int event) {
    if (event == ui::kEventLeftClick && context.access.TransferRunning()) {
        context.access.StopTransfer();
    } else if (event == ui::kEventCommit) {
        RunWhenLinkFree(context,
                        [&context](link::SensorLink& link) { ReadRecords(context, link); });
    }
}

void CC_BTNVerifyCalibXF(AppContext& context, int event) {
    if (event == ui::kEventLeftClick && context.access.TransferRunning()) {
        context.access.StopTransfer();
    } else if (event == ui::kEventCommit) {
        // Without a valid file the program holds no tables worth comparing.
        if (!calib::MayWriteLinearisationTables(context.state.calibration.fileValid ? 1 : 0)) {
            context.popups.Message(Latin1(calib::kNoCalibrationFileTitle),
                                   Latin1(calib::kNoCalibrationFileText));
            return;
        }
        RunWhenLinkFree(context,
                        [&context](link::SensorLink& link) { VerifyFlash(context, link, {}); });
    }
}

namespace {

constexpr char kTableGraphName[] = "calibTableGraph";

ui::CalibrationTableGraph* TableGraph(AppContext& context) {
    return context.panels.Widget(ui::PanelId::CalibPanel)
        ->findChild<ui::CalibrationTableGraph*>(QLatin1String(kTableGraphName));
}

// Beside the tables, so an odd range or slope in the record is seen together with them.
QString RecordWords(const calib::CalibrationRecord& record) {
    return QStringLiteral("range %1 \u00B5m, slope %2 \u00B5m/pix")
        .arg(record.RangeUm())
        .arg(calib::SlopeFromQ14(record.SlopeQ14()));
}

// The page has no room for a readable plot: the graph opens in a window of its own, which
// stays open beside the page and follows every load, write and read.
void AddTableGraph(AppContext& context) {
    QWidget* page = context.panels.Widget(ui::PanelId::CalibPanel);
    // Qt::Window with a parent gives a top-level window of its own, owned by the page and deleted
    // with it.
    auto* window = new QWidget(page, Qt::Window);
    window->setObjectName(QStringLiteral("calibTableWindow"));
    window->setWindowTitle(QStringLiteral("Calibration tables"));
    window->resize(720, 420);
    auto* graph = new ui::CalibrationTableGraph(window);
    graph->setObjectName(QLatin1String(kTableGraphName));
    graph->setAccessibleName(QStringLiteral("Calibration tables graph"));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(graph);
    QObject::connect(graph, &ui::GraphFrame::exportRequested, graph,
                     [&context, graph](ui::GraphFileFormat format) {
                         // Each export from the graph goes through SaveGraph with
                         // "calibration-tables" as the base name.
                         SaveGraph(context, *graph, QStringLiteral("calibration-tables"), format);
                     });
    CalibPageWork& work = CalibWorkOf(context);
    // The graph is the connection's context, so the connection ends if the graph is destroyed.
    QObject::connect(&work, &CalibPageWork::flashTablesChanged, graph,
                     [&context] { ShowCalibrationTables(context); });
}

} // namespace

void CC_BTNCalibTableGraph(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    ShowCalibrationTables(context);
    // The graph was made by BindCalibPage, so the lookup is not checked here.
    QWidget* window = TableGraph(context)->window();
    window->show();
    window->raise();
    window->activateWindow();
}

void ShowCalibrationTables(AppContext& context) {
    ui::CalibrationTableGraph* graph = TableGraph(context);
    // Without a graph there is nothing to draw; the file and read paths may call this before or
    // after BindCalibPage made it.
    if (graph == nullptr) {
        return;
    }
    const CalibPageWork& work = CalibWorkOf(context);
    ui::CalibrationTableView view;
    for (const Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        const auto i = static_cast<std::size_t>(sensor);
        // A file table is shown only after that sensor's valid load and flash tables only after a
        // read; the record words always.
        if (work.fileLoaded[i]) {
            view.file[i] = context.state.sensors[sensor].table;
        }
        if (work.flashTablesRead) {
            view.flash[i] = work.flashTables[i];
        }
        view.record[i] = RecordWords(context.state.sensors[sensor].record);
    }
    graph->ShowTables(view);
}

void SetCalibrationEditMode(AppContext& context, bool on) {
    AppState& s = context.state;
    Ui::CalibPanel& p = context.panels.CalibPanel();
    Ui::PANEL& m = context.panels.PANEL();
    s.calibration.editMode = on;
    for (QWidget* w : std::initializer_list<QWidget*>{
             p.BTNWriteCalibXF, p.BTNReadCalibXF, p.BTNVerifyCalibXF, p.switchWriteRecords,
             p.switchWriteTables, p.switchVerifyAfterWrite}) {
        w->setVisible(on);
    }
    // The setpoint-mode switch returns to what the frame allowed before the mode was entered.
    CalibPageWork& work = CalibWorkOf(context);
    // Stored only on entry: once in edit mode the switch is dimmed, and reading it then would give
    // false.
    if (on) {
        work.setpointModeUsable = p.BINSWmMode->isEnabled();
    }
    p.numSetpoint->setEnabled(!on);
    p.BINSWmMode->setEnabled(!on && work.setpointModeUsable);
    m.BTNSend->setEnabled(!on);
    m.BTNGet->setEnabled(!on);
    for (const Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        for (QAbstractSpinBox* field : RecordFields(CalibRecordControls(context.panels, sensor))) {
            field->setReadOnly(!on);
            ui::SetBackgroundColour(field, on ? kEditableBackground : kDisplayBackground);
        }
    }
    // Every mode change unchecks the table write, so a table write has to be chosen anew each
    // time.
    p.switchWriteTables->setChecked(false);
    // Loading a file changes the records and tables, which is service work like the edits.
    p.PICBTNSelectCalibFile->setEnabled(on);
}

void BindCalibPage(AppContext& context) {
    using Handler = void (*)(AppContext&, int);
    Ui::CalibPanel& p = context.panels.CalibPanel();
    // Each pair binds a control to its handler; the lambda keeps the context by reference and
    // passes each event number on.
    const std::pair<QWidget*, Handler> controls[] = {
        {p.PICBTNSelectCalibFile, &CC_PICBTNSelectCalibFile},
        {p.TBOXCalibration, &CC_TBOXCalibration},
        {p.BINSWmasterslave, &CC_BINSWmasterslave},
        {p.BTNWriteCalibXF, &CC_BTNWriteCalibXF},
        {p.BTNReadCalibXF, &CC_BTNReadCalibXF},
        {p.BTNVerifyCalibXF, &CC_BTNVerifyCalibXF},
        {p.BTNCalibTableGraph, &CC_BTNCalibTableGraph},
    };
    for (const auto& [control, handler] : controls) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    }
    // The graph window must exist before ShowCalibrationTables, which otherwise draws nothing.
    AddTableGraph(context);
    ShowCalibrationTables(context);
    QTimer* giveUp = &CalibWorkOf(context).giveUp;
    // After kLinkWaitMs without a handover, the waiting job is refused.
    QObject::connect(giveUp, &QTimer::timeout, giveUp, [&context] { GiveUpWaiting(context); });
    // Starts in display mode: read-only record fields, hidden XFLASH buttons and switches, and a
    // dimmed file button.
    SetCalibrationEditMode(context, false);
}

} // namespace korvo::app
