/*
 * Runs the main recorder page: choosing the file, showing the planned duration, and a timed
 * recording that appends one measurement row per timer tick. A MainRecording object holds the
 * writer, the timer, the wanted sample count, the end reason and whether the recording started its
 * own transfer. It is found or created as a direct child of the recorder panel. StartRecording
 * writes the header first, and only then sets the shared active flag and starts the timer.
 * CC_RecorderTimer appends rows, and StopMainRecording ends the recording on enough rows, on
 * repeated write failure or on a stop. With no transfer running, StartRecording runs one itself
 * and stays inside it until the transfer returns.
 */
#include "app/handlers/recorder_page.h"

#include "app/app_context.h"
#include "app/control_sets.h"
#include "app/handlers/page_controls.h"
#include "app/handlers/recorder_file_choice.h"
#include "app/handlers/transfer_loops.h"
#include "params/output_path.h"
#include "platform/ui_pause.h"
#include "recorder/recording_duration.h"
#include "recorder/recording_end.h"
#include "recorder/recording_progress.h"
#include "ui/event_adapter.h"
#include "ui_CalibPanel.h"
#include "ui_RecorderPanel.h"
#include "ui_TouchRecorderPanel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <initializer_list>
#include <string>

namespace korvo::app {
namespace {

// Pause after a committed stop, with the UI kept alive.
constexpr double kStopPauseSeconds = 0.1;

void ShowStatus(AppContext& context, const QString& text) {
    context.status.ShowMain(text.toStdString());
}

// The path goes to the main page's box and to the touch page's twin.
void ShowRecorderPath(AppContext& context) {
    // The same path text goes into both boxes.
    const QString& path = context.state.recorder.file;
    context.panels.RecorderPanel().textRecFile->setText(path);
    context.panels.TouchRecorderPanel().textRecFile->setText(path);
}

std::uint32_t Samples(AppContext& context) {
    // Samples and increment are read from the main recorder panel's spin boxes only.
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

// Rows written and time since the start; after the end it keeps the recording's last figures.
void ShowProgress(AppContext& context) {
    const MainRecording& recording = RecordingOf(context);
    // Before the first start there is no writer, so zero rows are shown.
    const std::int64_t rows = recording.writer ? recording.writer->rowsAppended() : 0;
    // The elapsed time is in milliseconds and is shown in seconds.
    const double seconds = static_cast<double>(recording.sinceStart.elapsed()) / 1000.0;
    context.panels.RecorderPanel().labelRecProgress->setText(
        QString::fromStdString(recorder::RecordingElapsedText(rows, seconds)));
}

// The XFLASH buttons of the calibration page, for the service technician.
void RevealXFlashButtons(AppContext& context) {
    // Made visible here; nothing in this page hides them again.
    Ui::CalibPanel& c = context.panels.CalibPanel();
    c.BTNWriteCalibXF->setVisible(true);
    c.BTNReadCalibXF->setVisible(true);
    c.BTNVerifyCalibXF->setVisible(true);
}

// While a recording runs, its file and its plan stay as they were started.
void SetRecordingInputsUsable(AppContext& context, bool usable) {
    SetControlsEnabled(context.panels, ControlSet::RecordingInputs, usable);
}

recorder::RecorderHeaderValues MainHeaderValues(AppContext& context) {
    return RecorderHeaderValuesNow(Increment(context),
                                   static_cast<std::uint16_t>(Samples(context)));
}

// A running transfer rewrites the status line every cycle, so the rows that failed are also
// named in the closing text, which stays.
QString ClosingText(const MainRecording& recording) {
    // Rows written and failed are taken from the writer, so the closing text counts both.
    const recorder::RecordedRows rows = recorder::RecordedRowsOf(recording.writer);
    return QString::fromStdString(
        recorder::RecordingClosingText(recording.end, rows.written, rows.failed));
}

void StartRecording(AppContext& context) {
    AppState& s = context.state;
    MainRecording& recording = RecordingOf(context);
    const std::uint32_t samples = Samples(context);
    const double increment = Increment(context);
    // Written as !(increment > 0.0), so a NaN increment is refused as well as zero or negative
    // ones.
    if (samples == 0 || !(increment > 0.0)) {
        ShowStatus(context, QStringLiteral("Recorder: number of samples and time increment must "
                                           "be above 0!"));
        return;
    }
    // The stored path is examined again at start, in case something now stands at the chosen name.
    const params::OutputPath output = params::ExamineOutputPath(RecorderPath(s.recorder.file));
    if (!output.Writable()) {
        ShowStatus(context, RefusedRecorderOutputText(output));
        return;
    }
    recorder::RecorderFileWriter writer(output.target);
    // The header carries the current frame and both calibration records. Nothing is set active
    // before it is written, so a failed header leaves no recording running.
    if (!writer.AppendHeader(recorder::RecorderHeaderVariant::Main, MainHeaderValues(context),
                             s.frame, s.sensors[params::Sensor::Master].record,
                             s.sensors[params::Sensor::Slave].record)) {
        ShowStatus(context, HeaderNotWrittenText(s.recorder.file));
        return;
    }
    // The writer is kept only after its header has been written.
    recording.writer = std::move(writer);
    recording.samplesWanted = samples;
    // Stopped is the default end; the timer handler changes it to WriteFailed when writing keeps
    // failing.
    recording.end = recorder::RecordingEnd::Stopped;
    s.recorder.active = true;
    SetRecordingInputsUsable(context, false);
    // The interval is rounded to whole milliseconds, so 0.25 s becomes 250 ms.
    recording.timer.setInterval(static_cast<int>(std::lround(increment * 1000.0)));
    recording.timer.start();
    recording.sinceStart.start();
    ShowProgress(context);
    ShowStatus(context, QStringLiteral("Recorder active!"));
    // A transfer that is already running feeds the rows, so this returns at once.
    if (context.access.TransferRunning()) {
        return; // the running transfer feeds the rows
    }
    // Rows are taken from the running measurement transfer, so the recording runs one; the loop
    // lives in this callback until the last row or a stop ends it.
    recording.ownsTransfer = true;
    // Blocks until the transfer ends; the ticks of the timer append rows in the meantime.
    RunMeasurementTransfer(context);
    recording.ownsTransfer = false;
    // The link state is read before StopMainRecording stops anything.
    const bool linkFailed = context.access.transferState() == TransferState::Failed;
    StopMainRecording(context);
    // This closing text replaces whatever StopMainRecording put on the status line.
    ShowStatus(context, (linkFailed ? QStringLiteral("Timeout RS232 Line! ") : QString()) +
                            ClosingText(recording));
}

} // namespace

// The timer is a child of this object, which is itself a child of the page widget.
MainRecording::MainRecording(QObject* page) : QObject(page), timer(this) {
    setObjectName(QStringLiteral("MainRecording"));
    timer.setObjectName(QStringLiteral("RecorderTimer"));
}

MainRecording& RecordingOf(AppContext& context) {
    QWidget* page = context.panels.Widget(ui::PanelId::RecorderPanel);
    // Only direct children are searched. The first call creates the object and later calls find
    // the same one, so every handler shares one recording.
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
    const auto choice =
        ChooseRecorderFile(context, [&context](const QString& text) { ShowStatus(context, text); });
    if (choice) {
        // The recorder file changes only when a choice was made.
        context.state.recorder.file = choice->path;
        ShowRecorderPath(context);
    }
}

void CC_NEDITRecTime(AppContext& context, int event) {
    if (event != ui::kEventValueChanged) {
        return;
    }
    const double increment = Increment(context);
    if (recorder::DurationShownAfterIncrementEdit(increment)) {
        ShowDuration(context);
    }
    // An increment equal to the service code reveals the XFLASH buttons.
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
    if (event != ui::kEventCommit) {
        return;
    }
    if (context.state.recorder.active) {
        ShowStatus(context, RecordingRunsText());
        return;
    }
    StartRecording(context);
}

void CC_PICBTNStopRecord(AppContext& context, int event) {
    // Both events stop the transfer and the recording. A commit also re-enables the RecorderStop
    // controls and pauses briefly.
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
    // Ticks are ignored when nothing is active or when no writer exists.
    if (event != ui::kEventTimerTick || !context.state.recorder.active || !recording.writer) {
        return;
    }
    recorder::RecorderFileWriter& writer = *recording.writer;
    // A row that did not reach the file is not counted: the file ends up with the number of
    // samples asked for, or the recording ends when writing keeps failing.
    const bool appended = writer.AppendRow(context.state.measurement);
    ShowProgress(context);
    if (!appended) {
        // Only a writer that keeps failing ends the recording. A single failed row only shows a
        // status text and the recording goes on.
        if (writer.WriteFailing()) {
            recording.end = recorder::RecordingEnd::WriteFailed;
            StopMainRecording(context);
            return;
        }
        ShowStatus(context, RowNotWrittenText(writer));
        return;
    }
    // The recording stops once the rows reach the wanted count.
    if (writer.rowsAppended() >= recording.samplesWanted) {
        StopMainRecording(context);
    }
}

void StopMainRecording(AppContext& context) {
    MainRecording& recording = RecordingOf(context);
    // The shared active flag may belong to a recording of the touch page, which goes on.
    const bool wasActive = recording.timer.isActive();
    recording.timer.stop();
    if (wasActive) {
        context.state.recorder.active = false;
    }
    // A transfer is stopped only when StartRecording started it; a transfer run by anything else
    // goes on.
    if (recording.ownsTransfer) {
        context.access.StopTransfer();
    }
    // Inputs are re-enabled even when nothing was recording.
    SetRecordingInputsUsable(context, true);
    if (!wasActive) {
        return;
    }
    ShowProgress(context);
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
    // Each recorder control is paired with its handler, and every pair gets the same binding
    // below.
    const std::pair<QWidget*, Handler> controls[] = {
        {r.PICBTNrecfile, &CC_PICBTNrecfile},       {r.NEDITRecTime, &CC_NEDITRecTime},
        {r.NEDITRecSamples, &CC_NEDITRecSamples},   {r.CBTNStartRecord, &CC_CBTNStartRecord},
        {r.PICBTNStopRecord, &CC_PICBTNStopRecord},
    };
    for (const auto& [control, handler] : controls) {
        // The context is captured by reference, so it has to outlive these bindings.
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    }
    // Binding the timer goes through RecordingOf, so the recording object is created here at bind
    // time.
    ui::BindTimer(&RecordingOf(context).timer,
                  [&context](int event) { CC_RecorderTimer(context, event); });
    // The planned duration is shown once at bind time, from the spin boxes' initial values.
    ShowDuration(context);
}

} // namespace korvo::app
