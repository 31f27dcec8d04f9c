#pragma once
// What both recorder pages share: the file dialog, the question before an existing file is
// replaced, the refusal of names that are no regular file, the header's date and time, and the
// texts that say a write failed.
#include "app/popups.h"
#include "params/output_path.h"
#include "recorder/recorder_file.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace korvo::app {

struct AppContext;

FileDialogSpec RecorderFileDialog(const AppContext& context);

std::filesystem::path RecorderPath(const QString& path);

struct RecorderFileChoice {
    QString path;          // native separators, with the .dat extension
    bool replaced = false; // an existing file was confirmed and deleted
};

// Shows the dialog and asks before an existing file is deleted. Nothing when the operator
// cancels or answers No, when the name cannot take a recorder file, or while a recording runs;
// `report` gets the reason of a refusal. The recorder file in use changes only with a choice that
// was made.
std::optional<RecorderFileChoice>
ChooseRecorderFile(AppContext& context, const std::function<void(const QString&)>& report);

// "Recorder: cannot write to PATH: it is a folder, not a regular file!"
QString RefusedRecorderOutputText(const params::OutputPath& output);
// A start while the other recorder page records: one file takes one recording at a time.
QString RecordingRunsText();
// The header could not be written: the recording does not begin.
QString HeaderNotWrittenText(const QString& path);
// "Recorder: row not written to PATH! (2 failed)"
QString RowNotWrittenText(const recorder::RecorderFileWriter& writer);

// Date and time of now, for a header written now.
recorder::RecorderHeaderValues RecorderHeaderValuesNow(double timeIncrementSeconds,
                                                       std::uint16_t numberOfSamples);

} // namespace korvo::app
