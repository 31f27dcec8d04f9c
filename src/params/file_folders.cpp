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
    if (facts.programDirWritable) {
        return {beside, beside, facts.programDir};
    }
    const std::filesystem::path user = facts.userConfigDir / name;
    // The user's own file wins; without one, a file beside the program still gives the start
    // values (a preset shipped with it, or a portable copy on a read-only medium).
    const bool seedFromBeside = !facts.userSettingsExists && facts.settingsBesideExists;
    return {seedFromBeside ? beside : user, user, facts.userDocumentsDir};
}

bool FolderWritable(const std::filesystem::path& dir) {
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
        return false;
    }
#ifdef _WIN32
    return ::_waccess(dir.c_str(), 2) == 0;
#else
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
#endif
}

} // namespace korvo::params
