/*
 * Wraps saving and loading of the current parameter frame in file dialogs, an overwrite question
 * and status texts. Both entry points build their dialog from ParameterFileDialog and differ only
 * in its title and confirm label. ShowStatus sends each outcome to the access status and to the
 * main status line. Saving examines the chosen name with ExamineOutputPath before anything is
 * written. A name held by something that is not writable is refused, a new name is written without
 * a question, and an existing file is replaced only after Yes.
 */
#include "app/handlers/parameter_file_dialogs.h"

#include "app/app_context.h"
#include "app/file_places.h"
#include "params/output_path.h"
#include "params/parameter_file.h"

#include <QFileInfo>
#include <filesystem>
#include <string>

namespace korvo::app {
namespace {

constexpr std::string_view kSaveFailed = "Parameter saving to file failed!";
constexpr std::string_view kSaved = "Parameter saved to file!";
constexpr std::string_view kNotSaved = "Parameter not saved to file!";
constexpr std::string_view kRead = "Parameter read from file!";
constexpr std::string_view kNotRead = "Parameter not read from file!";

// Save and load share this setup: the dialog opens in the parameter file folder of the state,
// proposes the default parameter file name and lists only .ini files.
FileDialogSpec ParameterFileDialog(const AppContext& context, const char* title,
                                   const char* confirmLabel) {
    FileDialogSpec spec;
    spec.title = QString::fromLatin1(title);
    spec.directory = ParameterFileFolder(context.state);
    spec.defaultName = QString::fromLatin1(params::kDefaultParameterFileName.data(),
                                           params::kDefaultParameterFileName.size());
    spec.filter = QStringLiteral("*.ini");
    spec.confirmLabel = QString::fromLatin1(confirmLabel);
    spec.forcedSuffix = QStringLiteral("ini");
    return spec;
}

// The file extension is enforced, whatever the dialog let through.
QString WithIniSuffix(const QString& path) {
    // The compare ignores case, so "SET.INI" is kept as chosen, "set" becomes "set.ini" and
    // "set.txt" becomes "set.txt.ini".
    return QFileInfo(path).suffix().compare(QStringLiteral("ini"), Qt::CaseInsensitive) == 0
               ? path
               : path + QStringLiteral(".ini");
}

std::filesystem::path ToPath(const QString& path) {
    return {path.toStdWString()};
}

bool Save(AppContext& context, const QString& path) {
    // The whole current frame is written, and the result tells whether the file was written.
    return params::SaveParameterFile(ToPath(path), context.state.frame);
}

void ShowStatus(AppContext& context, std::string_view text) {
    context.access.Status().Set(text);
    context.status.ShowMain(text);
}

} // namespace

void SaveParameterFileWithDialog(AppContext& context) {
    const auto chosen = context.popups.ChooseSaveFile(
        ParameterFileDialog(context, "KORVO-MASTER/SLAVE-Series Parameter File", "OK"));
    // A cancelled dialog gets the same text as a failed write.
    if (!chosen) {
        ShowStatus(context, kSaveFailed);
        return;
    }
    // The suffix is added before the path is examined, so the examination, the question and the
    // write all use the .ini name that ends up on disk.
    const QString path = WithIniSuffix(*chosen);
    const params::OutputPath output = params::ExamineOutputPath(ToPath(path));
    if (!output.Writable()) {
        // Nothing to ask about: whatever stands there is no parameter file, and it stays.
        ShowStatus(context, kSaveFailed);
        return;
    }
    // NewName: nothing stands at the path yet.
    if (output.kind == params::OutputPathKind::NewName) {
        // A new file is written without a word; only a failure is reported.
        if (!Save(context, path)) {
            ShowStatus(context, kSaveFailed);
        }
        return;
    }
    // Only an existing file reaches this point, and it is replaced only after Yes.
    if (!context.popups.AskYesNo(QStringLiteral("ATTENTION!"),
                                 QStringLiteral("Parameter-File already exists - overwrite ?"))) {
        ShowStatus(context, kNotSaved);
        return;
    }
    // Only the overwrite path reports a successful save. A new file that was written shows no
    // status text.
    ShowStatus(context, Save(context, path) ? kSaved : kSaveFailed);
}

bool LoadParameterFileWithDialog(AppContext& context) {
    const auto chosen = context.popups.ChooseLoadFile(
        ParameterFileDialog(context, "KORVO-MASTER/SLAVE Series-Parameter-File", "Load"));
    if (!chosen) {
        ShowStatus(context, kNotRead);
        return false;
    }
    // The chosen path is used as it is, with no suffix added. The load fills the current frame and
    // records in load.skipped the lines it passed over.
    const params::ParameterFileLoad load =
        params::LoadParameterFile(ToPath(*chosen), context.state.frame);
    // A cancel and an unreadable file both return false with the same status text.
    if (!load.read()) {
        ShowStatus(context, kNotRead);
        return false;
    }
    // A stray line of a file edited by hand is skipped; the operator learns it was there.
    const std::string skipped = params::SkippedLinesText(load.skipped);
    std::string status(kRead);
    if (!skipped.empty()) {
        // An empty skipped text leaves the plain "Parameter read from file!" message.
        status.append(" (").append(skipped).append(")");
    }
    ShowStatus(context, status);
    return true;
}

} // namespace korvo::app
