/*
 * Builds the recorder file dialog, runs the choice of a recorder file, and supplies status texts
 * and header values that recorder pages share. ChooseRecorderFile refuses while a recording is
 * active and adds the .dat extension. It then examines the path and refuses a name that cannot
 * take a recorder file. For an existing regular file it asks first and then deletes that file
 * before returning the choice. Refusals and failures go to the report callback, while a cancel or
 * a No returns nothing silently. Storing the chosen path is left to the caller.
 */
#include "app/handlers/recorder_file_choice.h"

#include "app/app_context.h"
#include "app/file_places.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace korvo::app {
namespace {

// The recorder file always carries the .dat extension the dialog offers.
QString WithDatSuffix(const QString& path) {
    // The compare ignores case, so "run.DAT" is kept and "run" becomes "run.dat".
    return QFileInfo(path).suffix().compare(QStringLiteral("dat"), Qt::CaseInsensitive) == 0
               ? path
               : path + QStringLiteral(".dat");
}

} // namespace

FileDialogSpec RecorderFileDialog(const AppContext& context) {
    const std::string_view name = recorder::kDefaultRecorderFileName;
    FileDialogSpec spec;
    spec.title = QStringLiteral("KORVO-MS-Series Recorder-File:");
    // Recorder files start in the documents folder, unlike parameter files.
    spec.directory = DocumentsFolder(context.state);
    spec.defaultName = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    spec.filter = QStringLiteral("*.dat");
    spec.confirmLabel = QStringLiteral("OK");
    spec.forcedSuffix = QStringLiteral("dat");
    return spec;
}

std::filesystem::path RecorderPath(const QString& path) {
    return {path.toStdWString()};
}

std::optional<RecorderFileChoice>
ChooseRecorderFile(AppContext& context, const std::function<void(const QString&)>& report) {
    // This is checked before the dialog opens, so no dialog appears during a recording.
    if (context.state.recorder.active) {
        // The file of a running recording stays where it is, whichever page runs it.
        report(RecordingRunsText());
        return std::nullopt;
    }
    const auto chosen = context.popups.ChooseSaveFile(RecorderFileDialog(context));
    if (!chosen) {
        return std::nullopt;
    }
    // Separators are converted before the examination, so the string that is examined is the same
    // one that is shown and stored.
    RecorderFileChoice choice{QDir::toNativeSeparators(WithDatSuffix(*chosen)), false};
    const params::OutputPath output = params::ExamineOutputPath(RecorderPath(choice.path));
    if (!output.Writable()) {
        // A name held by something that is not a regular file is refused before any question.
        report(RefusedRecorderOutputText(output));
        return std::nullopt;
    }
    if (output.kind == params::OutputPathKind::RegularFile) {
        // No keeps the file and the recorder file in use: what the box shows is what is written.
        if (!context.popups.AskYesNo(QStringLiteral("ATTENTION!"),
                                     QStringLiteral("Output-File already exist! - Overwrite ?"))) {
            return std::nullopt;
        }
        // The old file is deleted at choice time, not at the start of a recording. A failed delete
        // returns nothing, so the previous recorder file stays in use.
        if (!params::RemoveOutputFile(output)) {
            report(QStringLiteral("Recorder: cannot delete %1!").arg(choice.path));
            return std::nullopt;
        }
        // Tells the caller that an existing file was deleted.
        choice.replaced = true;
    }
    return choice;
}

QString RefusedRecorderOutputText(const params::OutputPath& output) {
    // Wraps the shared refusal text in the recorder prefix and a closing "!".
    return QStringLiteral("Recorder: %1!")
        .arg(QString::fromStdString(params::RefusedOutputText(output.target, output.kind)));
}

QString RecordingRunsText() {
    return QStringLiteral("Recorder: a recording runs already!");
}

QString HeaderNotWrittenText(const QString& path) {
    return QStringLiteral("Recorder: cannot write to %1!").arg(path);
}

QString RowNotWrittenText(const recorder::RecorderFileWriter& writer) {
    return QStringLiteral("Recorder: row not written to %1! (%2 failed)")
        .arg(QString::fromStdWString(writer.path().wstring()))
        .arg(writer.rowsFailed());
}

recorder::RecorderHeaderValues RecorderHeaderValuesNow(double timeIncrementSeconds,
                                                       std::uint16_t numberOfSamples) {
    // The current time is taken once, so the header's date and time belong to the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    recorder::RecorderHeaderValues values;
    values.date = recorder::FormatRecorderDate(d.year(), d.month(), d.day());
    values.time = recorder::FormatRecorderTime(t.hour(), t.minute(), t.second());
    values.timeIncrementSeconds = timeIncrementSeconds;
    values.numberOfSamples = numberOfSamples;
    return values;
}

} // namespace korvo::app
