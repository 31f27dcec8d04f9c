#include "app/handlers/recorder_page.h"

#include "app/app_context.h"
#include "app/control_sets.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/transfer_loops.h"
#include "params/output_path.h"
#include "platform/ui_pause.h"
#include "recorder/recording_duration.h"
#include "recorder/recording_end.h"
#include "ui/event_adapter.h"

#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace korvo::app {
namespace {

constexpr double kStopPauseSeconds = 0.1;
constexpr char kRecorderFileBoxName[] = "textRecFile";

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::filesystem::path ToPath(const QString& path) {
    return {path.toStdWString()};
}

void ShowStatus(AppContext& context, const QString& text) {
    context.status.ShowMain(text.toStdString());
}

// Something other than a regular file stands at the recorder file's name: it stays as it is.
void ShowRefusedOutput(AppContext& context, const params::OutputPath& output) {
    ShowStatus(context, QStringLiteral("Recorder: %1!")
                            .arg(QString::fromStdString(
                                params::RefusedOutputText(output.target, output.kind))));
}

// The path goes to the main page's box and to the touch page's twin where that page has one.
void ShowRecorderPath(AppContext& context) {
    const QString& path = context.state.recorderFile;
    context.panels.RecorderPanel().textRecFile->setText(path);
    QWidget* touch = context.panels.Widget(ui::PanelId::TouchRecorderPanel);
    if (auto* box = touch->findChild<QLineEdit*>(QLatin1String(kRecorderFileBoxName))) {
        box->setText(path);
    }
}

// The recorder file always carries the .dat extension the dialog offers.
QString WithDatSuffix(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("dat"), Qt::CaseInsensitive) == 0
               ? path
               : path + QStringLiteral(".dat");
}

FileDialogSpec RecorderFileDialog(const AppContext& context) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("KORVO-MS-Series Recorder-File:");
    spec.directory = context.state.programDir;
    spec.defaultName = Latin1(recorder::kDefaultRecorderFileName);
    spec.filter = QStringLiteral("*.dat");
    spec.confirmLabel = QStringLiteral("OK");
    spec.forcedSuffix = QStringLiteral("dat");
    return spec;
}

std::uint32_t Samples(AppContext& context) {
    return static_cast<std::uint32_t>(context.panels.RecorderPanel().NEDITRecSamples->value());
}

double Increment(AppContext& context) {
    return context.panels.RecorderPanel().NEDITRecTime->value();
}

void ShowDuration(AppContext& context) {
    Ui::RecorderPanel& r = context.panels.RecorderPanel();
    const recorder::DurationParts d =
        recorder::RecordingDuration(Samples(context), Increment(context));
    ShowNumber(r.numDurationDays, d.days);
    ShowNumber(r.numDurationHours, d.hours);
    ShowNumber(r.numDurationMinutes, d.minutes);
    ShowNumber(r.numDurationSeconds, d.seconds);
}

// The XFLASH buttons of the calibration page, for the service technician.
void RevealXFlashButtons(AppContext& context) {
    Ui::CalibPanel& c = context.panels.CalibPanel();
    c.BTNWriteCalibXF->setVisible(true);
    c.BTNReadCalibXF->setVisible(true);
}

// While a recording runs, its file and its plan stay as they were started.
void SetRecordingInputsUsable(AppContext& context, bool usable) {
    Ui::RecorderPanel& r = context.panels.RecorderPanel();
    for (QWidget* w : std::initializer_list<QWidget*>{r.PICBTNrecfile, r.NEDITRecSamples,
                                                      r.NEDITRecTime, r.CBTNStartRecord}) {
        w->setEnabled(usable);
    }
}

recorder::RecorderHeaderValues MainHeaderValues(AppContext& context) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    recorder::RecorderHeaderValues values;
    values.date = recorder::FormatRecorderDate(d.year(), d.month(), d.day());
    values.time = recorder::FormatRecorderTime(t.hour(), t.minute(), t.second());
    values.timeIncrementSeconds = Increment(context);
    values.numberOfSamples = static_cast<std::uint16_t>(Samples(context));
    return values;
}

// A running transfer rewrites the status line every cycle, so the rows that failed are also
// named in the closing text, which stays.
QString ClosingText(const MainRecording& recording) {
    const std::int64_t written = recording.writer ? recording.writer->rowsAppended() : 0;
    const std::int64_t failed = recording.writer ? recording.writer->rowsFailed() : 0;
    return QString::fromStdString(recorder::RecordingClosingText(recording.end, written, failed));
}

void StartRecording(AppContext& context) {
    AppState& s = context.state;
    MainRecording& recording = RecordingOf(context);
    const std::uint32_t samples = Samples(context);
    const double increment = Increment(context);
    if (samples == 0 || !(increment > 0.0)) {
        ShowStatus(context, QStringLiteral("Recorder: number of samples and time increment must "
                                           "be above 0!"));
        return;
    }
    const params::OutputPath output = params::ExamineOutputPath(ToPath(s.recorderFile));
    if (!output.Writable()) {
        ShowRefusedOutput(context, output);
        return;
    }
    recorder::RecorderFileWriter writer(output.target);
    if (!writer.AppendHeader(recorder::RecorderHeaderVariant::Main, MainHeaderValues(context),
                             s.frame, s.masterRecord, s.slaveRecord)) {
        ShowStatus(context, QStringLiteral("Recorder: cannot write to %1!").arg(s.recorderFile));
        return;
    }
    recording.writer = std::move(writer);
    recording.samplesWanted = samples;
    recording.end = recorder::RecordingEnd::Stopped;
    s.recorderActive = true;
    SetRecordingInputsUsable(context, false);
    recording.timer.setInterval(static_cast<int>(std::lround(increment * 1000.0)));
    recording.timer.start();
    ShowStatus(context, QStringLiteral("Recorder active!"));
    if (context.access.TransferRunning()) {
        return; // the running transfer feeds the rows
    }
    // Rows are taken from the running measurement transfer, so the recording runs one; the loop
    // lives in this callback until the last row or a stop ends it.
    recording.ownsTransfer = true;
    RunMeasurementTransfer(context);
    recording.ownsTransfer = false;
    const bool linkFailed = context.access.transferState() == TransferState::Failed;
    StopMainRecording(context);
    ShowStatus(context, (linkFailed ? QStringLiteral("Timeout RS232 Line! ") : QString()) +
                            ClosingText(recording));
}

} // namespace

MainRecording::MainRecording(QObject* page) : QObject(page), timer(this) {
    setObjectName(QStringLiteral("MainRecording"));
    timer.setObjectName(QStringLiteral("RecorderTimer"));
}

MainRecording& RecordingOf(AppContext& context) {
    QWidget* page = context.panels.Widget(ui::PanelId::RecorderPanel);
    auto* recording = page->findChild<MainRecording*>(QString(), Qt::FindDirectChildrenOnly);
    if (recording == nullptr) {
        recording = new MainRecording(page);
    }
    return *recording;
}

void CC_PICBTNrecfile(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    const auto chosen = context.popups.ChooseSaveFile(RecorderFileDialog(context));
    if (!chosen) {
        return;
    }
    const QString path = QDir::toNativeSeparators(WithDatSuffix(*chosen));
    const params::OutputPath output = params::ExamineOutputPath(ToPath(path));
    if (!output.Writable()) {
        ShowRefusedOutput(context, output);
        return;
    }
    if (output.kind == params::OutputPathKind::RegularFile) {
        // No keeps the file and the recorder file in use: what the box shows is what is written.
        if (!context.popups.AskYesNo(QStringLiteral("ATTENTION!"),
                                     QStringLiteral("Output-File already exist! - Overwrite ?"))) {
            return;
        }
        if (!params::RemoveOutputFile(output)) {
            ShowStatus(context, QStringLiteral("Recorder: cannot delete %1!").arg(path));
            return;
        }
    }
    context.state.recorderFile = path;
    ShowRecorderPath(context);
}

void CC_NEDITRecTime(AppContext& context, int event) {
    if (event != ui::kEventValueChanged) {
        return;
    }
    const double increment = Increment(context);
    if (recorder::DurationShownAfterIncrementEdit(increment)) {
        ShowDuration(context);
    }
    if (recorder::IsServiceCode(increment, context.state.serviceCode)) {
        RevealXFlashButtons(context);
    }
}

void CC_NEDITRecSamples(AppContext& context, int event) {
    if (event == ui::kEventValueChanged &&
        recorder::DurationShownAfterSamplesEdit(Samples(context))) {
        ShowDuration(context);
    }
}

void CC_CBTNStartRecord(AppContext& context, int event) {
    if (event == ui::kEventCommit && !context.state.recorderActive) {
        StartRecording(context);
    }
}

void CC_PICBTNStopRecord(AppContext& context, int event) {
    if (event == ui::kEventLeftClick) {
        context.access.StopTransfer();
        StopMainRecording(context);
    } else if (event == ui::kEventCommit) {
        context.access.StopTransfer();
        StopMainRecording(context);
        SetControlsEnabled(context.panels, ControlSet::RecorderStop, true);
        platform::PauseKeepingUiAlive(kStopPauseSeconds);
    }
}

void CC_RecorderTimer(AppContext& context, int event) {
    MainRecording& recording = RecordingOf(context);
    if (event != ui::kEventTimerTick || !context.state.recorderActive || !recording.writer) {
        return;
    }
    recorder::RecorderFileWriter& writer = *recording.writer;
    // A row that did not reach the file is not counted: the file ends up with the number of
    // samples asked for, or the recording ends when writing keeps failing.
    if (!writer.AppendRow(context.state.measurement)) {
        if (writer.WriteFailing()) {
            recording.end = recorder::RecordingEnd::WriteFailed;
            StopMainRecording(context);
            return;
        }
        ShowStatus(context, QStringLiteral("Recorder: row not written to %1! (%2 failed)")
                                .arg(QString::fromStdWString(writer.path().wstring()))
                                .arg(writer.rowsFailed()));
        return;
    }
    if (writer.rowsAppended() >= recording.samplesWanted) {
        StopMainRecording(context);
    }
}

void StopMainRecording(AppContext& context) {
    MainRecording& recording = RecordingOf(context);
    const bool wasActive = context.state.recorderActive;
    recording.timer.stop();
    context.state.recorderActive = false;
    if (recording.ownsTransfer) {
        context.access.StopTransfer();
    }
    SetRecordingInputsUsable(context, true);
    if (!wasActive) {
        return;
    }
    const QString closing = ClosingText(recording);
    if (context.access.TransferRunning()) {
        // The transfer that fed the rows goes on and rewrites the line every cycle.
        context.status.HoldLayout(false, closing.toStdString());
    } else {
        ShowStatus(context, closing);
    }
}

void BindRecorderPage(AppContext& context) {
    using Handler = void (*)(AppContext&, int);
    Ui::RecorderPanel& r = context.panels.RecorderPanel();
    const std::pair<QWidget*, Handler> controls[] = {
        {r.PICBTNrecfile, &CC_PICBTNrecfile},       {r.NEDITRecTime, &CC_NEDITRecTime},
        {r.NEDITRecSamples, &CC_NEDITRecSamples},   {r.CBTNStartRecord, &CC_CBTNStartRecord},
        {r.PICBTNStopRecord, &CC_PICBTNStopRecord},
    };
    for (const auto& [control, handler] : controls) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    }
    ui::BindTimer(&RecordingOf(context).timer,
                  [&context](int event) { CC_RecorderTimer(context, event); });
    ShowDuration(context);
}

} // namespace korvo::app
