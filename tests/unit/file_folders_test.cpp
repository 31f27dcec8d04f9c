#include "params/file_folders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace korvo::params {
namespace {

const std::filesystem::path kProgram = "/opt/korvo/bin";
const std::filesystem::path kConfig = "/home/op/.config/korvo-panel";
const std::filesystem::path kDocuments = "/home/op/Documents";
const std::filesystem::path kBeside = kProgram / "DX-MS-Rivev.ini";
const std::filesystem::path kUser = kConfig / "DX-MS-Rivev.ini";

struct FolderCase {
    const char* name;
    bool writable;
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
    facts.settingsBesideExists = c.besideExists;
    facts.userSettingsExists = c.userExists;
    facts.userConfigDir = kConfig;
    facts.userDocumentsDir = kDocuments;
    const FileFolders chosen = ChooseFileFolders(facts);
    EXPECT_EQ(chosen.settingsLoadFile, c.load);
    EXPECT_EQ(chosen.settingsSaveFile, c.save);
    EXPECT_EQ(chosen.documentsDir, c.documents);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseFileFoldersTest,
    ::testing::Values(
        // A portable copy keeps everything beside itself, whatever the user's folder holds.
        FolderCase{"PortableFirstRun", true, false, false, kBeside, kBeside, kProgram},
        FolderCase{"PortableWithFile", true, true, false, kBeside, kBeside, kProgram},
        FolderCase{"PortableBesideUserFile", true, true, true, kBeside, kBeside, kProgram},
        FolderCase{"PortableNewBesideUserFile", true, false, true, kBeside, kBeside, kProgram},
        // An installed copy uses the user's folders.
        FolderCase{"InstalledFirstRun", false, false, false, kUser, kUser, kDocuments},
        FolderCase{"InstalledLaterRun", false, false, true, kUser, kUser, kDocuments},
        // A file beside a read-only program seeds the first run and is never written.
        FolderCase{"ReadOnlyPreset", false, true, false, kBeside, kUser, kDocuments},
        FolderCase{"ReadOnlyPresetAfterSave", false, true, true, kUser, kUser, kDocuments}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderWritableTest, ScratchFolderIsWritable) {
    testing::TempDir dir;
    EXPECT_TRUE(FolderWritable(dir.path()));
}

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
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
}

} // namespace
} // namespace korvo::params
