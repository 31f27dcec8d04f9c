#pragma once
// The main window's recorder page: the recorder file, the planned duration of a recording, and
// the recording itself. START writes the header and lets the RecorderTimer append one row of the
// current measured values per time increment until the number of samples is reached or STOP is
// pressed.
#include "recorder/recorder_file.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>

namespace korvo::app {

struct AppContext;

// What a running main-page recording needs between ticks; a child of RecorderPanel, so it
// lives as long as the page.
class MainRecording : public QObject {
    Q_OBJECT

  public:
    explicit MainRecording(QObject* page);

    QTimer timer;
    // Since the start, for the progress label beside the specified displays.
    QElapsedTimer sinceStart;
    std::optional<recorder::RecorderFileWriter> writer;
    std::int64_t samplesWanted = 0;
    // Why the last recording ended; its closing text says so.
    recorder::RecordingEnd end = recorder::RecordingEnd::Stopped;
    // The recording began the measurement transfer itself and ends it with the last row.
    bool ownsTransfer = false;
};

MainRecording& RecordingOf(AppContext& context);

void CC_PICBTNrecfile(AppContext& context, int event);
void CC_NEDITRecTime(AppContext& context, int event);
void CC_NEDITRecSamples(AppContext& context, int event);
void CC_CBTNStartRecord(AppContext& context, int event);
void CC_PICBTNStopRecord(AppContext& context, int event);
// One tick of the RecorderTimer: one row, or the end of the recording.
void CC_RecorderTimer(AppContext& context, int event);

// Ends a running main-page recording and says how many rows reached the file and how many
// did not.
void StopMainRecording(AppContext& context);

void BindRecorderPage(AppContext& context);

} // namespace korvo::app
