#pragma once
// The touch window's recorder page: the recorder file, file output on or off, the time
// increment, and a recording paced by the page's own RecorderTimer, which appends one row of the
// current measured values per tick. The rows need no running transfer: without one they repeat
// the last measured values received.
#include "recorder/recorder_file.h"
#include "recorder/recording_end.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace korvo::app {

struct AppContext;

// What the page keeps between ticks; a child of TouchRecorderPanel, so it lives as long as the
// page.
class TouchRecording : public QObject {
    Q_OBJECT

  public:
    explicit TouchRecording(QObject* page);

    QTimer timer;
    // Since the last start, for the progress label beside the status box.
    QElapsedTimer sinceStart;
    // Rows written and failed since the last start; none while file output is off.
    std::optional<recorder::RecorderFileWriter> writer;
    // The interval of the last start; a file chosen on this page gets it in its header.
    double timeIncrementSeconds = 0.0;
    // What the status box told before the press of start wrote "RECORDER ACTIVE" there: a
    // start that does not happen puts it back.
    QString statusBeforeStart;
    bool fileOutput = false;
    // This page holds the shared active flag (the main page may hold it instead).
    bool running = false;
    recorder::RecordingEnd end = recorder::RecordingEnd::Stopped;
};

TouchRecording& TouchRecordingOf(AppContext& context);

void CC_TSD_PICBTNrecfile(AppContext& context, int event);
void CC_RBToutfile(AppContext& context, int event);
void CC_TBTN_TSDStartRecord(AppContext& context, int event);
void CC_PICBTN_TSDStopRecord(AppContext& context, int event);
void CC_PICBTNinctimeUP(AppContext& context, int event);
void CC_PICBTNinctimeDOWN(AppContext& context, int event);
// One tick of the page's RecorderTimer: one row while recording to a file.
void CC_TouchRecorderTimer(AppContext& context, int event);

// Switches the page's RecorderTimer off as the program closes: no row after that. Link
// exchanges (Send, Get) leave it running.
void PauseTouchRecorderTimer(AppContext& context);

void BindTouchRecorder(AppContext& context);

} // namespace korvo::app
