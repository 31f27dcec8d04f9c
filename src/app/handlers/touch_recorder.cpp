#include "app/handlers/touch_recorder.h"

#include "app/app_context.h"
#include "app/control_sets.h"
#include "app/handlers/recorder_file_choice.h"
#include "platform/ui_pause.h"
#include "recorder/recording_progress.h"
#include "recorder/time_increment.h"
#include "ui/control_style.h"
#include "ui/event_adapter.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchRecorderPanel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <cmath>
#include <cstdint>

namespace korvo::app {
namespace {

constexpr std::uint32_t kRecordingColour = 0xA0DC42;
constexpr std::uint32_t kRecorderIdleColour = 0xF0F0F0;
constexpr double kStopPauseSeconds = 0.1;
constexpr int kStatusBoxLines = 5;

Ui::TouchRecorderPanel& Page(AppContext& context) {
    return context.panels.TouchRecorderPanel();
}

void ShowTouchStatus(AppContext& context, const QString& text) {
    context.status.ShowTouch(text.toStdString());
}

// The status box keeps its five lines; a text replaces the lines from `first` on.
void ReplaceStatusLines(QPlainTextEdit* box, int first, const QStringList& texts) {
    QStringList lines = box->toPlainText().split(QLatin1Char('\n'));
    while (lines.size() < kStatusBoxLines) {
        lines << QString();
    }
    for (int i = 0; i < texts.size(); ++i) {
        lines[first + i] = texts[i];
    }
    box->setPlainText(lines.join(QLatin1Char('\n')));
}

// The file choice follows the output switch: with file output off there is no file to choose.
void ShowOutputChoice(AppContext& context) {
    Ui::TouchRecorderPanel& r = Page(context);
    const bool on = r.RBToutfile->isChecked();
    r.TSD_PICBTNrecfile->setEnabled(on);
    r.textRecFile->setEnabled(on);
    r.textRecFile->setText(on ? context.state.recorder.file
                              : QStringLiteral("No output file selected"));
}

// What a running recording keeps as it was started.
void SetControlGroupUsable(AppContext& context, bool usable) {
    SetControlsEnabled(context.panels, ControlSet::TouchRecordingInputs, usable);
    if (usable) {
        ShowOutputChoice(context);
    }
}

void ShowRecordingLamps(AppContext& context, bool recording) {
    const std::uint32_t colour = recording ? kRecordingColour : kRecorderIdleColour;
    for (QLabel* lamp : {Page(context).LEDrecording, context.panels.TSDPANEL().LEDrecording}) {
        ui::SetLamp(lamp, true, colour);
        lamp->setVisible(recording);
    }
    ui::SetBackgroundColour(context.panels.TSDPANEL().TTOGG_Recorder, colour);
}

bool WriteTouchHeader(AppContext& context, recorder::RecorderFileWriter& writer) {
    const AppState& s = context.state;
    return writer.AppendHeader(
        recorder::RecorderHeaderVariant::Touch,
        RecorderHeaderValuesNow(TouchRecordingOf(context).timeIncrementSeconds, 0), s.frame,
        s.sensors[params::Sensor::Master].record, s.sensors[params::Sensor::Slave].record);
}

QString CountsText(const TouchRecording& recording) {
    const recorder::RecordedRows rows = recorder::RecordedRowsOf(recording.writer);
    return QString::fromStdString(recorder::RecordingCountsText(rows.written, rows.failed));
}

// The plain "Recorder stopped!" unless rows were lost, which the closing text then names.
QString ClosingText(const TouchRecording& recording) {
    const recorder::RecordedRows rows = recorder::RecordedRowsOf(recording.writer);
    if (rows.failed == 0 && recording.end == recorder::RecordingEnd::Stopped) {
        return QStringLiteral("Recorder stopped!");
    }
    return QString::fromStdString(
        recorder::RecordingClosingText(recording.end, rows.written, rows.failed));
}

// Rows written and time since the start of a recording to a file; after the end it keeps the
// recording's last figures, and a start without file output clears it.
void ShowProgress(AppContext& context) {
    const TouchRecording& recording = TouchRecordingOf(context);
    QString text;
    if (recording.fileOutput && recording.writer) {
        const double seconds = static_cast<double>(recording.sinceStart.elapsed()) / 1000.0;
        text = QString::fromStdString(
            recorder::RecordingElapsedText(recording.writer->rowsAppended(), seconds));
    }
    Page(context).labelRecProgress->setText(text);
}

void PrepareStart(AppContext& context) {
    TouchRecording& recording = TouchRecordingOf(context);
    Ui::TouchRecorderPanel& r = Page(context);
    recording.writer.reset();
    recording.end = recorder::RecordingEnd::Stopped;
    const recorder::StartIncrement start =
        recorder::TimeIncrementAtStart(r.NUMinctime->value(), r.NUMinctimeAdd->value());
    if (start.raised) {
        r.NUMinctime->setValue(recorder::kTouchIncrementMinSeconds);
    }
    recording.timeIncrementSeconds = start.seconds;
    recording.timer.setInterval(static_cast<int>(std::lround(start.seconds * 1000.0)));
    const recorder::RecorderHeaderValues now = RecorderHeaderValuesNow(start.seconds, 0);
    recording.statusBeforeStart = r.TBOXstatus->toPlainText();
    ReplaceStatusLines(r.TBOXstatus, 0,
                       {QStringLiteral("RECORDER ACTIVE"), QStringLiteral("APPEND DATA ..."),
                        QString(),
                        QStringLiteral("START-DATE: ") + QString::fromStdString(now.date),
                        QStringLiteral("START-TIME: ") + QString::fromStdString(now.time)});
    ShowRecordingLamps(context, true);
    SetControlGroupUsable(context, false);
}

// A start that does not happen: nothing records, so nothing may look as if it did (the
// status box tells again what it told before), and the inputs are free to choose another file
// or switch file output off.
void AbandonStart(AppContext& context) {
    Page(context).TBOXstatus->setPlainText(TouchRecordingOf(context).statusBeforeStart);
    ShowRecordingLamps(context, false);
    SetControlGroupUsable(context, true);
    Page(context).TBTN_TSDStartRecord->setChecked(false);
}

// True when a fresh header is in the recorder file and rows may follow it.
bool BeginFileOutput(AppContext& context) {
    TouchRecording& recording = TouchRecordingOf(context);
    const QString path = context.state.recorder.file;
    const params::OutputPath output = params::ExamineOutputPath(RecorderPath(path));
    if (!output.Writable()) {
        ShowTouchStatus(context, RefusedRecorderOutputText(output));
        return false;
    }
    if (output.kind == params::OutputPathKind::RegularFile) {
        if (!context.popups.AskYesNo(QStringLiteral("ATTENTION !"),
                                     QStringLiteral("File already exist - overwrite ?"))) {
            ShowTouchStatus(context, QStringLiteral("Recorder not active!"));
            return false;
        }
        if (!params::RemoveOutputFile(output)) {
            ShowTouchStatus(context, QStringLiteral("Recorder: cannot delete %1!").arg(path));
            return false;
        }
    }
    recorder::RecorderFileWriter writer(output.target);
    if (!WriteTouchHeader(context, writer)) {
        ShowTouchStatus(context, HeaderNotWrittenText(path));
        return false;
    }
    recording.writer = std::move(writer);
    recording.fileOutput = true;
    return true;
}

void CommitStart(AppContext& context) {
    TouchRecording& recording = TouchRecordingOf(context);
    recording.fileOutput = false;
    if (Page(context).RBToutfile->isChecked() && !BeginFileOutput(context)) {
        AbandonStart(context);
        return;
    }
    Page(context).TBTN_TSDStartRecord->setEnabled(false);
    recording.timer.start();
    recording.sinceStart.start();
    ShowProgress(context);
    ShowTouchStatus(context, QStringLiteral("Recorder active!"));
    recording.running = true;
    context.state.recorder.active = true;
}

// The press half of a stop: no further row, lamps out.
void EndRecording(AppContext& context) {
    TouchRecording& recording = TouchRecordingOf(context);
    if (recording.running) {
        recording.running = false;
        context.state.recorder.active = false;
    }
    const bool wasRunning = recording.timer.isActive();
    recording.timer.stop();
    ShowRecordingLamps(context, false);
    if (wasRunning) {
        ShowProgress(context);
    }
}

// The commit half of a stop: what was written, and the inputs back.
void ShowRecordingEnd(AppContext& context) {
    const TouchRecording& recording = TouchRecordingOf(context);
    Ui::TouchRecorderPanel& r = Page(context);
    ReplaceStatusLines(r.TBOXstatus, 0,
                       {QStringLiteral("RECORDER STOPPED"), QString(), CountsText(recording)});
    SetControlGroupUsable(context, true);
    SetControlsEnabled(context.panels, ControlSet::RecorderStop, true);
    // The recorder page dims the touch transfer controls so that no transfer runs while it is
    // in use. Once its recording has ended they come back, or the page would leave nothing to
    // start a transfer with, and its value would stay as it was when the page came up.
    if (context.panels.TSDPANEL().TTOGG_Recorder->isChecked()) {
        SetControlsEnabled(context.panels, ControlSet::TouchPageTransfer, true);
    }
    r.TBTN_TSDStartRecord->setEnabled(true);
    r.TBTN_TSDStartRecord->setChecked(false);
    ShowTouchStatus(context, ClosingText(recording));
}

void StepIncrement(AppContext& context, int event, recorder::StepDirection direction) {
    if (event == ui::kEventCommit) {
        QDoubleSpinBox* field = Page(context).NUMinctime;
        field->setValue(recorder::StepTimeIncrement(field->value(), direction));
    }
}

} // namespace

TouchRecording::TouchRecording(QObject* page) : QObject(page), timer(this) {
    setObjectName(QStringLiteral("TouchRecording"));
    timer.setObjectName(QStringLiteral("RecorderTimer"));
}

TouchRecording& TouchRecordingOf(AppContext& context) {
    QWidget* page = context.panels.Widget(ui::PanelId::TouchRecorderPanel);
    auto* recording = page->findChild<TouchRecording*>(QString(), Qt::FindDirectChildrenOnly);
    if (recording == nullptr) {
        recording = new TouchRecording(page);
    }
    return *recording;
}

void CC_TSD_PICBTNrecfile(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    const auto choice = ChooseRecorderFile(
        context, [&context](const QString& text) { ShowTouchStatus(context, text); });
    if (!choice) {
        return;
    }
    context.state.recorder.file = choice->path;
    Page(context).textRecFile->setText(choice->path);
    if (!choice->replaced) {
        return;
    }
    recorder::RecorderFileWriter writer(RecorderPath(choice->path));
    if (!WriteTouchHeader(context, writer)) {
        ShowTouchStatus(context, HeaderNotWrittenText(choice->path));
    }
}

void CC_RBToutfile(AppContext& context, int event) {
    if (event == ui::kEventCommit) {
        ShowOutputChoice(context);
    }
}

void CC_TBTN_TSDStartRecord(AppContext& context, int event) {
    if (event != ui::kEventLeftClick && event != ui::kEventCommit) {
        return;
    }
    if (context.state.recorder.active) {
        // The main page records; one file takes one recording at a time. This page's own
        // recording has dimmed the toggle.
        if (event == ui::kEventCommit) {
            Page(context).TBTN_TSDStartRecord->setChecked(false);
            ShowTouchStatus(context, RecordingRunsText());
        }
        return;
    }
    if (event == ui::kEventLeftClick) {
        PrepareStart(context);
    } else {
        CommitStart(context);
    }
}

void CC_PICBTN_TSDStopRecord(AppContext& context, int event) {
    if (event == ui::kEventLeftClick) {
        EndRecording(context);
    } else if (event == ui::kEventCommit) {
        ShowRecordingEnd(context);
        platform::PauseKeepingUiAlive(kStopPauseSeconds);
    }
}

void CC_PICBTNinctimeUP(AppContext& context, int event) {
    StepIncrement(context, event, recorder::StepDirection::Up);
}

void CC_PICBTNinctimeDOWN(AppContext& context, int event) {
    StepIncrement(context, event, recorder::StepDirection::Down);
}

void CC_TouchRecorderTimer(AppContext& context, int event) {
    TouchRecording& recording = TouchRecordingOf(context);
    if (event != ui::kEventTimerTick || !context.state.recorder.active || !recording.running ||
        !recording.fileOutput || !recording.writer) {
        return;
    }
    ReplaceStatusLines(Page(context).TBOXstatus, 1, {QStringLiteral("WRITE DATA...")});
    recorder::RecorderFileWriter& writer = *recording.writer;
    // Only rows that reached the file are counted; the lost ones are named at the end.
    const bool appended = writer.AppendRow(context.state.measurement);
    ShowProgress(context);
    if (appended) {
        return;
    }
    if (writer.WriteFailing()) {
        recording.end = recorder::RecordingEnd::WriteFailed;
        EndRecording(context);
        ShowRecordingEnd(context);
        return;
    }
    ShowTouchStatus(context, RowNotWrittenText(writer));
}

void PauseTouchRecorderTimer(AppContext& context) {
    TouchRecordingOf(context).timer.stop();
}

void BindTouchRecorder(AppContext& context) {
    using Handler = void (*)(AppContext&, int);
    Ui::TouchRecorderPanel& r = Page(context);
    const std::pair<QWidget*, Handler> controls[] = {
        {r.TSD_PICBTNrecfile, &CC_TSD_PICBTNrecfile},
        {r.RBToutfile, &CC_RBToutfile},
        {r.TBTN_TSDStartRecord, &CC_TBTN_TSDStartRecord},
        {r.PICBTN_TSDStopRecord, &CC_PICBTN_TSDStopRecord},
        {r.PICBTNinctimeUP, &CC_PICBTNinctimeUP},
        {r.PICBTNinctimeDOWN, &CC_PICBTNinctimeDOWN},
    };
    for (const auto& [control, handler] : controls) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    }
    ui::BindTimer(&TouchRecordingOf(context).timer,
                  [&context](int event) { CC_TouchRecorderTimer(context, event); });
    ShowOutputChoice(context);
}

} // namespace korvo::app
