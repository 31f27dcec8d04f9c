#pragma once
// Where the program keeps its settings and offers its files. A copy of the program in a folder
// it may write to keeps everything beside itself (a portable copy, as it always has); an
// installed copy cannot write beside itself and uses the user's folders instead. So does one in
// a system folder that root may write to: a package's files are not the place for a user's.
#include <filesystem>

namespace korvo::params {

struct FolderFacts {
    std::filesystem::path programDir;
    bool programDirWritable = false;
    bool programDirIsSystem = false;   // where packages put programs (IsSystemProgramDir)
    bool settingsBesideExists = false; // a settings file lies beside the program
    bool userSettingsExists = false;   // a settings file lies in the user's configuration folder
    std::filesystem::path userConfigDir;
    std::filesystem::path userDocumentsDir;
};

struct FileFolders {
    // The settings are read from one file and saved to the other; they differ only when a
    // settings file beside a read-only program seeds the user's first settings file.
    std::filesystem::path settingsLoadFile;
    std::filesystem::path settingsSaveFile;
    // The default recorder file and the file dialogs (parameter files and what lives beside
    // them) start here.
    std::filesystem::path documentsDir;
};

FileFolders ChooseFileFolders(const FolderFacts& facts);

// Whether `dir` is a folder programs are installed into: /usr/bin and its kin, or `installBinDir`
// (where this build installs its programs; may be empty). Links are followed on both sides.
bool IsSystemProgramDir(const std::filesystem::path& dir,
                        const std::filesystem::path& installBinDir);

// The documents folder as the user has it, made when missing (a fresh account has none); the
// home folder when it cannot be made.
std::filesystem::path UsableDocumentsDir(const std::filesystem::path& documentsDir,
                                         const std::filesystem::path& homeDir);

// Whether this process may create files in `dir` (access(2) semantics: the real user's rights;
// a missing folder is not writable).
bool FolderWritable(const std::filesystem::path& dir);

} // namespace korvo::params
