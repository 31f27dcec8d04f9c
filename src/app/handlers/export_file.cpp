/*
 * Picks and writes export files: ChooseExportFile opens a save dialog in the documents folder with
 * a time-stamped default name, adds the suffix when it is left off, and asks before an existing
 * file is replaced. An empty result means the operator cancelled at either step. WriteExportFile
 * then writes the bytes and reports any failure in a message naming the file.
 */
#include "app/handlers/export_file.h"

#include "app/app_context.h"
#include "app/file_places.h"
#include "ui/graphs/graph_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace korvo::app {

namespace {

// The comparison ignores case: "a.CSV" is kept, "a" becomes "a.csv", and "a.txt" becomes
// "a.txt.csv".
QString WithSuffix(const QString& path, const QString& suffix) {
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0
               ? path
               : path + QLatin1Char('.') + suffix;
}

} // namespace

std::optional<QString> ChooseExportFile(AppContext& context, const ExportFileSpec& spec) {
    FileDialogSpec dialog;
    dialog.title = spec.title;
    dialog.directory = DocumentsFolder(context.state);
    // Gives names like korvo-strip-chart-yyyyMMdd-HHmmss.csv, taken to the second.
    dialog.defaultName =
        QStringLiteral("korvo-%1-%2.%3")
            .arg(spec.fileStem,
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")),
                 spec.suffix);
    dialog.filter = QStringLiteral("*.") + spec.suffix;
    dialog.confirmLabel = QStringLiteral("Save");
    dialog.forcedSuffix = spec.suffix;
    const auto chosen = context.popups.ChooseSaveFile(dialog);
    if (!chosen) {
        return std::nullopt;
    }
    // The overwrite question is asked about the suffixed path, so the file the operator confirms
    // is the one that is written.
    const QString path = WithSuffix(*chosen, spec.suffix);
    if (QFileInfo::exists(path) &&
        !context.popups.AskYesNo(QStringLiteral("ATTENTION!"), spec.overwriteQuestion)) {
        return std::nullopt;
    }
    return path;
}

void WriteExportFile(AppContext& context, const QString& path, const QByteArray& bytes,
                     const QString& failureTitle) {
    // The graph files' writer: beside the target, renamed over it only when complete.
    const QString failure = ui::WriteGraphFile(path, bytes);
    if (!failure.isEmpty()) {
        context.popups.Message(failureTitle,
                               QStringLiteral("The file could not be saved to\n%1\n%2")
                                   .arg(QDir::toNativeSeparators(path), failure));
    }
}

} // namespace korvo::app
