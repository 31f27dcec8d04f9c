#include "app/popups.h"

#include "ui/control_style.h"

#include <QDir>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

namespace korvo::app {
namespace {

// A finger finds the folder it starts in at the top of the places, then home and the whole
// file system, with room for their names, on a dialog as large as the touch window: over it,
// or the whole screen less the dialog's frame when the touch window fills the screen.
void FitForFinger(QFileDialog& dialog, const PopupPlace& place, const QString& directory) {
    QList<QUrl> places;
    for (const QString& folder : {directory, QDir::homePath(), QDir::rootPath()}) {
        const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
        if (!folder.isEmpty() && !places.contains(url)) {
            places << url;
        }
    }
    dialog.setSidebarUrls(places);
    const QWidget* touch = place.parent;
    if (touch->window()->isFullScreen()) {
        dialog.setWindowState(Qt::WindowMaximized);
    } else {
        dialog.setGeometry(QRect(touch->mapToGlobal(QPoint(0, 0)), touch->size()));
    }
    if (auto* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar"))) {
        constexpr int kPlacesShare = 4; // a quarter of the width for the places
        sidebar->setMinimumWidth(touch->width() / kPlacesShare);
    }
    ui::FitDialogForFinger(&dialog);
}

std::optional<QString> RunFileDialog(const PopupPlace& place, const FileDialogSpec& spec,
                                     QFileDialog::AcceptMode mode) {
    QFileDialog dialog(place.parent, spec.title, spec.directory, spec.filter);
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
    if (place.touch) {
        FitForFinger(dialog, place, spec.directory);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtPopups::Message(const QString& title, const QString& text) {
    const PopupPlace place = place_();
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, place.parent);
    box.setObjectName(QStringLiteral("messagePopup"));
    if (place.touch) {
        ui::FitDialogForFinger(&box);
    }
    box.exec();
}

bool QtPopups::AskYesNo(const QString& title, const QString& question) {
    const PopupPlace place = place_();
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                    place.parent);
    box.setObjectName(QStringLiteral("questionPopup"));
    if (place.touch) {
        ui::FitDialogForFinger(&box);
    }
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtPopups::ChooseSaveFile(const FileDialogSpec& spec) {
    return RunFileDialog(place_(), spec, QFileDialog::AcceptSave);
}

std::optional<QString> QtPopups::ChooseLoadFile(const FileDialogSpec& spec) {
    return RunFileDialog(place_(), spec, QFileDialog::AcceptOpen);
}

} // namespace korvo::app
