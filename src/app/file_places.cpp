/*
 * Finds the panel's folders on the running system. LookUpFileFolders gathers facts about the
 * program folder, existing settings files and the user's configuration and documents folders into
 * params::FolderFacts, and lets params::ChooseFileFolders pick. The chosen documents folder is
 * checked again only when it is the user's own. The other functions give stored folders back as
 * native-separator QStrings, or pick where the bitmaps lie.
 */
#include "app/file_places.h"

#include "app/install_places.h"
#include "params/app_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvo::app {

namespace {

// Goes through wide strings so that non-ASCII folder names survive the change of type both ways.
std::filesystem::path ToPath(const QString& dir) {
    return std::filesystem::path(dir.toStdWString());
}

QString ToQString(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdWString(path.wstring()));
}

} // namespace

params::FileFolders LookUpFileFolders(const QString& programDir) {
    // Built from the string_view's data and size, so the name needs no terminating NUL.
    const QString name =
        QString::fromLatin1(params::kSettingsFileName.data(), params::kSettingsFileName.size());
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    params::FolderFacts facts;
    facts.programDir = ToPath(programDir);
    facts.programDirWritable = params::FolderWritable(facts.programDir);
    facts.programDirIsSystem = params::IsSystemProgramDir(facts.programDir, kInstallBinDir);
    facts.settingsBesideExists = QFileInfo::exists(QDir(programDir).filePath(name));
    facts.userSettingsExists = QFileInfo::exists(QDir(configDir).filePath(name));
    facts.userConfigDir = ToPath(configDir);
    facts.userDocumentsDir =
        ToPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    params::FileFolders folders = params::ChooseFileFolders(facts);
    // Only the user's documents folder is passed through UsableDocumentsDir, with the home folder
    // as fallback; any other choice of the rule is kept as it is.
    if (folders.documentsDir == facts.userDocumentsDir) {
        folders.documentsDir =
            params::UsableDocumentsDir(folders.documentsDir, ToPath(QDir::homePath()));
    }
    return folders;
}

QString DocumentsFolder(const AppState& state) {
    return ToQString(state.folders.documentsDir);
}

QString ParameterFileFolder(const AppState& state) {
    return DocumentsFolder(state);
}

QString BitmapFolder(const QString& programDir, const QString& bitmapFile) {
    const QDir beside(programDir);
    if (beside.exists(bitmapFile)) {
        return programDir;
    }
    // For /usr/bin this gives /usr/bin/../share/korvo-panel, which cleanPath turns into
    // /usr/share/korvo-panel; when neither place holds the file, the program folder is returned.
    const QString shared = beside.filePath(QStringLiteral("../share/korvo-panel"));
    return QDir(shared).exists(bitmapFile) ? QDir::cleanPath(shared) : programDir;
}

} // namespace korvo::app
