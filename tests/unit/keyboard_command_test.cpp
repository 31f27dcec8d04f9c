/*
 * Checks two steps the on-screen keyboard start relies on: splitting a configured command setting
 * into a program and its arguments without a shell, and resolving that program against a
 * colon-separated search path. The table test runs each setting through SplitCommandLine and
 * compares the result with a CommandLine or with nullopt for a rejected setting. The lookup
 * fixture writes small scripts into a temporary folder, with or without the owner execute bit, and
 * checks the verdicts of LookUpProgram and the preference order of DefaultKeyboardProgram. One
 * test changes the process working folder and restores it before it ends.
 */
#include "support/temp_dir.h"
#include "touch/command_line.h"
#include "touch/program_lookup.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvo::touch {
namespace {

namespace fs = std::filesystem;

struct SplitCase {
    std::string setting;
    std::optional<CommandLine> expected;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, WordsAndQuotesWithoutAShell) {
    // The setting is streamed on failure so the failing table row can be told apart from the
    // others.
    EXPECT_EQ(SplitCommandLine(GetParam().setting), GetParam().expected) << GetParam().setting;
}

// Quoted pieces join the text beside them ('/opt/it''s' gives /opt/its), an empty quoted argument
// survives as "", backslashes stay literal, and shell characters such as ;, $( ), backquotes and |
// stay plain words. A setting is rejected when it is blank, when its program word is empty, or
// when a quote is left open.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitTable,
    ::testing::Values(
        SplitCase{"onboard", CommandLine{"onboard", {}}},
        SplitCase{"  florence   --no-gnome \t", CommandLine{"florence", {"--no-gnome"}}},
        SplitCase{"\"/opt/on screen/kbd\" -l \"de DE\"",
                  CommandLine{"/opt/on screen/kbd", {"-l", "de DE"}}},
        SplitCase{"'/opt/it''s'", CommandLine{"/opt/its", {}}},
        SplitCase{"kbd \"\" x", CommandLine{"kbd", {"", "x"}}},
        SplitCase{"C:\\Tools\\FreeVk.exe /s", CommandLine{"C:\\Tools\\FreeVk.exe", {"/s"}}},
        SplitCase{"kbd; rm -rf x", CommandLine{"kbd;", {"rm", "-rf", "x"}}},
        SplitCase{"kbd $(id) `id` | x", CommandLine{"kbd", {"$(id)", "`id`", "|", "x"}}},
        SplitCase{"", std::nullopt}, SplitCase{"   ", std::nullopt},
        SplitCase{"\"\" arg", std::nullopt}, SplitCase{"\"/opt/kbd", std::nullopt},
        SplitCase{"kbd 'open", std::nullopt}));

class ProgramLookupTest : public ::testing::Test {
  protected:
    // The non-executable copy, readable and writable by the owner only, models a file that exists
    // but that the lookup must pass over.
    fs::path MakeProgram(const fs::path& folder, const std::string& name, bool executable) {
        fs::create_directories(folder);
        const fs::path file = folder / name;
        testing::WriteAll(file, "#!/bin/sh\n");
        fs::permissions(file, executable ? fs::perms::owner_all
                                         : fs::perms::owner_read | fs::perms::owner_write);
        return file;
    }

    testing::TempDir dir;
};

TEST_F(ProgramLookupTest, BareNameIsFoundInTheFirstAbsoluteFolderThatHoldsIt) {
    const fs::path first = dir / "a";
    const fs::path second = dir / "b";
    // With no execute bit here, a lookup that stopped at the first match would return this file
    // instead of the one in the second folder.
    MakeProgram(first, "kbd", false); // not startable: skipped
    const fs::path wanted = MakeProgram(second, "kbd", true);
    const std::string path = first.string() + ":" + second.string();
    const ProgramLookup found = LookUpProgram("kbd", path);
    EXPECT_EQ(found.verdict, LookupVerdict::Found);
    EXPECT_EQ(found.path, wanted);
    EXPECT_EQ(LookUpProgram("other", path).verdict, LookupVerdict::NotFound);
}

TEST_F(ProgramLookupTest, CurrentFolderAndRelativeEntriesAreNeverSearched) {
    MakeProgram(dir.path(), "kbd", true);
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    // The entries are empty, dot, relative or runs of empty separators; kbd is startable in the
    // working folder, so any of them being searched would give Found.
    const std::vector<std::string> paths = {"", ".", ":", "::.", "./", "..:x"};
    for (const std::string& p : paths) {
        EXPECT_EQ(LookUpProgram("kbd", p).verdict, LookupVerdict::NotFound) << '"' << p << '"';
    }
    // A name with a slash that is not rooted is reported as RelativePath instead of being joined
    // to the search path or the working folder.
    EXPECT_EQ(LookUpProgram("./kbd", dir.path().string()).verdict, LookupVerdict::RelativePath);
    EXPECT_EQ(LookUpProgram("sub/kbd", dir.path().string()).verdict, LookupVerdict::RelativePath);
    // Restores the working folder so later tests in the same process are not run from the
    // temporary folder.
    fs::current_path(before);
}

TEST_F(ProgramLookupTest, AbsolutePathIsTakenAsGivenWhenStartable) {
    const fs::path program = MakeProgram(dir / "bin", "kbd", true);
    EXPECT_EQ(LookUpProgram(program.string(), "").path, program);
    // A folder at an absolute path and a path that does not exist both give NotFound; the empty
    // search path shows no search stands in for them.
    EXPECT_EQ(LookUpProgram((dir / "bin").string(), "").verdict, LookupVerdict::NotFound);
    EXPECT_EQ(LookUpProgram((dir / "missing").string(), "").verdict, LookupVerdict::NotFound);
}

#ifndef _WIN32
// The folder is empty at first, so the first candidate name is the fallback; installing only the
// second candidate makes it win, and installing both gives the first one again.
TEST_F(ProgramLookupTest, DefaultKeyboardIsTheFirstInstalledOne) {
    const fs::path bin = dir / "bin";
    EXPECT_EQ(DefaultKeyboardProgram(bin.string()), "onboard");
    MakeProgram(bin, "florence", true);
    EXPECT_EQ(DefaultKeyboardProgram(bin.string()), "florence");
    MakeProgram(bin, "onboard", true);
    EXPECT_EQ(DefaultKeyboardProgram(bin.string()), "onboard");
}
#endif

} // namespace
} // namespace korvo::touch
