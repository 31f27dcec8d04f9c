#pragma once
// Where the program keeps its settings and offers its files. A copy of the program in a folder
// it may write to keeps everything beside itself (a portable copy, as it always has); an
// installed copy cannot write beside itself and uses the user's folders instead.
#include <filesystem>

namespace korvo::params {

struct FolderFacts {
    std::filesystem::path programDir;
    bool programDirWritable = false;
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

// Whether this process may create files in `dir` (access(2) semantics: the real user's rights;
// a missing folder is not writable).
bool FolderWritable(const std::filesystem::path& dir);

} // namespace korvo::params
