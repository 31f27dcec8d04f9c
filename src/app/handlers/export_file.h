#pragma once
// Where an export from the panel goes: a save dialog in the program's folder with a name that
// carries the time (so one export never overwrites the last one unasked), the suffix added when
// the operator left it off, and a question before an existing file is replaced.
#include <QString>
#include <optional>

namespace korvo::app {

struct AppContext;

struct ExportFileSpec {
    QString title;    // of the dialog
    QString fileStem; // the default name's start, e.g. "strip-chart"
    QString suffix;   // without the dot
    QString overwriteQuestion;
};

std::optional<QString> ChooseExportFile(AppContext& context, const ExportFileSpec& spec);

// Writes the bytes whole or not at all; a failure is said in a message that names the file.
void WriteExportFile(AppContext& context, const QString& path, const QByteArray& bytes,
                     const QString& failureTitle);

} // namespace korvo::app
