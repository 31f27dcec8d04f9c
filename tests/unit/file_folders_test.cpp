/*
 * Checks where the panel keeps its settings file and documents. ChooseFileFolders works only from
 * a FolderFacts record, so its cases are tables of flags about fixed program, config and documents
 * paths. IsSystemProgramDir, UsableDocumentsDir and FolderWritable also run against real folders
 * made in a temporary directory. A program folder counts as portable only when it is writable and
 * not a system folder; otherwise settings go to the user's config folder, and a file beside the
 * program can only seed the first load.
 */
#include "params/file_folders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace korvo::params {
namespace {

// Paths given to ChooseFileFolders as facts; the settings file name is the same in both places, so
// only the folder decides which file is used.
const std::filesystem::path kProgram = "/opt/korvo/bin";
const std::filesystem::path kConfig = "/home/op/.config/korvo-panel";
const std::filesystem::path kDocuments = "/home/op/Documents";
const std::filesystem::path kBeside = kProgram / "DX-MS-Rivev.ini";
const std::filesystem::path kUser = kConfig / "DX-MS-Rivev.ini";

struct FolderCase {
    const char* name;
    bool writable;
    bool system;
    bool besideExists;
    bool userExists;
    std::filesystem::path load;
    std::filesystem::path save;
    std::filesystem::path documents;
};

class ChooseFileFoldersTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ChooseFileFoldersTest, ChoosesFilesAndFolders) {
    const FolderCase& c = GetParam();
    FolderFacts facts;
    facts.programDir = kProgram;
    facts.programDirWritable = c.writable;
    facts.programDirIsSystem = c.system;
    facts.settingsBesideExists = c.besideExists;
    facts.userSettingsExists = c.userExists;
    facts.userConfigDir = kConfig;
    facts.userDocumentsDir = kDocuments;
    const FileFolders chosen = ChooseFileFolders(facts);
    EXPECT_EQ(chosen.settingsLoadFile, c.load);
    EXPECT_EQ(chosen.settingsSaveFile, c.save);
    EXPECT_EQ(chosen.documentsDir, c.documents);
}

// Writable and not a system folder means portable: load, save and documents all stay in the
// program folder, even when a user file exists. Otherwise the user file is used, except that a
// file beside the program with no user file yet is loaded once while saving goes to the user's
// folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseFileFoldersTest,
    ::testing::Values(
        // A portable copy keeps everything beside itself, whatever the user's folder holds.
        FolderCase{"PortableFirstRun", true, false, false, false, kBeside, kBeside, kProgram},
        FolderCase{"PortableWithFile", true, false, true, false, kBeside, kBeside, kProgram},
        FolderCase{"PortableBesideUserFile", true, false, true, true, kBeside, kBeside, kProgram},
        FolderCase{"PortableNewBesideUserFile", true, false, false, true, kBeside, kBeside,
                   kProgram},
        // An installed copy uses the user's folders.
        FolderCase{"InstalledFirstRun", false, false, false, false, kUser, kUser, kDocuments},
        FolderCase{"InstalledLaterRun", false, false, false, true, kUser, kUser, kDocuments},
        // A file beside a read-only program seeds the first run and is never written.
        FolderCase{"ReadOnlyPreset", false, false, true, false, kBeside, kUser, kDocuments},
        FolderCase{"ReadOnlyPresetAfterSave", false, false, true, true, kUser, kUser, kDocuments},
        // Root may write to /usr/bin; an installed program still keeps out of its folder, and a
        // file an earlier version left there only seeds the first run.
        FolderCase{"RootInSystemFolder", true, true, false, false, kUser, kUser, kDocuments},
        FolderCase{"RootInSystemFolderOldFile", true, true, true, false, kBeside, kUser,
                   kDocuments}),
    [](const auto& info) { return std::string(info.param.name); });

struct SystemDirCase {
    const char* name;
    std::filesystem::path dir;
    std::filesystem::path installBinDir;
    bool system;
};

class SystemProgramDirTest : public ::testing::TestWithParam<SystemDirCase> {};

TEST_P(SystemProgramDirTest, TellsWherePackagesPutPrograms) {
    const SystemDirCase& c = GetParam();
    EXPECT_EQ(IsSystemProgramDir(c.dir, c.installBinDir), c.system);
}

// Trailing slashes and ".." are resolved before comparing; /usr/bin, /bin and /usr/local/bin
// count, the given install bin folder counts too, and an empty path does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemProgramDirTest,
    ::testing::Values(SystemDirCase{"UsrBin", "/usr/bin", "", true},
                      SystemDirCase{"UsrBinSlash", "/usr/bin/", "", true},
                      SystemDirCase{"UsrBinRoundabout", "/usr/lib/../bin", "", true},
                      SystemDirCase{"Bin", "/bin", "", true},
                      SystemDirCase{"UsrLocalBin", "/usr/local/bin", "", true},
                      SystemDirCase{"InstallPrefix", "/opt/korvo/bin", "/opt/korvo/bin", true},
                      SystemDirCase{"OtherPrefix", "/opt/korvo/bin", "/usr/local/bin", false},
                      SystemDirCase{"UsrLib", "/usr/lib", "", false},
                      SystemDirCase{"HomeCopy", "/home/op/korvo", "/usr/local/bin", false},
                      SystemDirCase{"Empty", "", "/usr/local/bin", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The link is followed: a folder linking to /usr/bin counts as a system folder, while the
// temporary folder that holds the link does not.
TEST(SystemProgramDirTest, LinkToASystemFolderIsOne) {
    testing::TempDir dir;
    std::filesystem::create_directory_symlink("/usr/bin", dir / "bin");
    EXPECT_TRUE(IsSystemProgramDir(dir / "bin", ""));
    EXPECT_FALSE(IsSystemProgramDir(dir.path(), ""));
}

// What is in the way of the documents folder: nothing (it is made), the folder itself, or a
// file that keeps it from being made (the home folder serves instead).
enum class InTheWay { Nothing, Folder, FileAtDocuments, FileAtParent };

struct DocumentsCase {
    const char* name;
    InTheWay inTheWay;
    bool usesDocuments;
};

class UsableDocumentsDirTest : public ::testing::TestWithParam<DocumentsCase> {};

// Each case builds only what is in the way. A file at the documents folder or at its parent makes
// UsableDocumentsDir fall back to home, whatever it returns is a folder, and an existing folder
// keeps its contents.
TEST_P(UsableDocumentsDirTest, MakesTheFolderOrFallsBackToHome) {
    const DocumentsCase& c = GetParam();
    testing::TempDir home;
    const std::filesystem::path documents = home / "Papers" / "Documents";
    switch (c.inTheWay) {
    case InTheWay::Nothing:
        break;
    case InTheWay::Folder:
        std::filesystem::create_directories(documents);
        testing::WriteAll(documents / "kept", "x");
        break;
    case InTheWay::FileAtDocuments:
        std::filesystem::create_directories(home / "Papers");
        testing::WriteAll(documents, "x");
        break;
    case InTheWay::FileAtParent:
        testing::WriteAll(home / "Papers", "x");
        break;
    }
    const std::filesystem::path chosen = UsableDocumentsDir(documents, home.path());
    EXPECT_EQ(chosen, c.usesDocuments ? documents : home.path());
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    if (c.inTheWay == InTheWay::Folder) {
        EXPECT_TRUE(std::filesystem::exists(documents / "kept"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsableDocumentsDirTest,
    ::testing::Values(DocumentsCase{"Missing", InTheWay::Nothing, true},
                      DocumentsCase{"There", InTheWay::Folder, true},
                      DocumentsCase{"FileInItsPlace", InTheWay::FileAtDocuments, false},
                      DocumentsCase{"FileInPlaceOfItsParent", InTheWay::FileAtParent, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderWritableTest, ScratchFolderIsWritable) {
    testing::TempDir dir;
    EXPECT_TRUE(FolderWritable(dir.path()));
}

// A path that does not exist and a plain file both report not writable.
TEST(FolderWritableTest, MissingFolderOrFileIsNotWritable) {
    testing::TempDir dir;
    EXPECT_FALSE(FolderWritable(dir / "missing"));
    testing::WriteAll(dir / "file", "x");
    EXPECT_FALSE(FolderWritable(dir / "file"));
}

TEST(FolderWritableTest, ReadOnlyFolderIsNotWritable) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write into any folder";
    }
    testing::TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    EXPECT_FALSE(FolderWritable(dir.path()));
    // Restores write access so the temporary folder can be removed afterwards.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
}

} // namespace
} // namespace korvo::params
