/*
 * Decides where settings are loaded from and saved to and where documents start. ChooseFileFolders
 * only combines facts the caller gathered; the other three functions look at the file system to
 * supply some of those facts.
 */
#include "params/file_folders.h"

#include "params/app_settings.h"

#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace korvo::params {

FileFolders ChooseFileFolders(const FolderFacts& facts) {
    const std::string name(kSettingsFileName);
    const std::filesystem::path beside = facts.programDir / name;
    // A writable program folder outside the system folders serves as load file, save file and
    // documents folder alike.
    if (facts.programDirWritable && !facts.programDirIsSystem) {
        return {beside, beside, facts.programDir};
    }
    const std::filesystem::path user = facts.userConfigDir / name;
    // The user's own file wins; without one, a file beside the program still gives the start
    // values (a preset shipped with it, or a portable copy on a read-only medium).
    const bool seedFromBeside = !facts.userSettingsExists && facts.settingsBesideExists;
    // With no user file but one beside the program, loading reads the file beside it and saving
    // writes the user's file, so the first save copies the preset there.
    return {seedFromBeside ? beside : user, user, facts.userDocumentsDir};
}

namespace {

std::filesystem::path Resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    // weakly_canonical follows links in the part that exists; on error the path is only normalised
    // lexically and compared as written.
    return error ? path.lexically_normal() : resolved;
}

} // namespace

bool IsSystemProgramDir(const std::filesystem::path& dir,
                        const std::filesystem::path& installBinDir) {
    static const char* const kSystemDirs[] = {
        "/bin",       "/sbin",          "/usr/bin",        "/usr/sbin",
        "/usr/games", "/usr/local/bin", "/usr/local/sbin", "/usr/local/games"};
    if (dir.empty()) {
        return false;
    }
    const std::filesystem::path resolved = Resolved(dir);
    if (!installBinDir.empty() && resolved == Resolved(installBinDir)) {
        return true;
    }
    for (const char* system : kSystemDirs) {
        if (resolved == Resolved(system)) {
            return true;
        }
    }
    return false;
}

std::filesystem::path UsableDocumentsDir(const std::filesystem::path& documentsDir,
                                         const std::filesystem::path& homeDir) {
    std::error_code error;
    if (std::filesystem::is_directory(documentsDir, error)) {
        return documentsDir;
    }
    std::filesystem::create_directories(documentsDir, error);
    // Creation can fail or leave something other than a folder, so the result is checked again
    // before it is used.
    return !error && std::filesystem::is_directory(documentsDir, error) ? documentsDir : homeDir;
}

bool FolderWritable(const std::filesystem::path& dir) {
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
        return false;
    }
#ifdef _WIN32
    // Mode 2 asks for write permission.
    return ::_waccess(dir.c_str(), 2) == 0;
#else
    // Creating an entry in a directory needs search (X_OK) as well as write permission.
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
#endif
}

} // namespace korvo::params
