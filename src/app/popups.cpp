#include "app/popups.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace korvo::app {
namespace {

std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogSpec& spec,
                                     QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, spec.title, spec.directory, spec.filter);
    dialog.setObjectName(QStringLiteral("parameterFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(spec.forcedSuffix);
    dialog.setLabelText(QFileDialog::Accept, spec.confirmLabel);
    dialog.selectFile(spec.defaultName);
    // The overwrite question is the program's own, with its own title and wording.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtPopups::Message(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("messagePopup"));
    box.exec();
}

bool QtPopups::AskYesNo(const QString& title, const QString& question) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.setObjectName(QStringLiteral("questionPopup"));
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPopups::ChooseSaveFile(const FileDialogSpec& spec) {
    return RunFileDialog(parent_, spec, QFileDialog::AcceptSave);
}

std::optional<QString> QtPopups::ChooseLoadFile(const FileDialogSpec& spec) {
    return RunFileDialog(parent_, spec, QFileDialog::AcceptOpen);
}

} // namespace korvo::app
