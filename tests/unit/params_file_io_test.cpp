/*
 * Checks three file helpers against a real temporary folder. WriteFileAtomically must replace a
 * file whole or not at all. AppendToFile must add bytes without truncating, and must leave no
 * partial row when the write is refused. ReadFileBounded must report why a name cannot be read or
 * why it is too large. FileSizeLimit caps how far a file may grow, but only inside its own braces,
 * so each result is read back after that block ends. Each test makes its own TempDir and counts
 * its entries to show that no temporary file stays behind.
 */
#include "params/append_file.h"
#include "params/atomic_file.h"
#include "params/bounded_file_read.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace korvo::params {
namespace {

using testing::FileSizeLimit;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;
namespace fs = std::filesystem;

TEST(WriteFileAtomically, CreatesAndReplacesWithExactBytesAndLeavesNoTemporary) {
    TempDir dir;
    const auto file = dir / "KORVO-PARA-MS.ini";
    // The content holds a CR LF pair, a zero byte and a byte above 0x7F. The length 9 is passed so
    // the string does not stop at the zero, and the read-back must match byte for byte.
    ASSERT_TRUE(WriteFileAtomically(file, std::string("first\r\n\0\xB5", 9)));
    EXPECT_EQ(ReadAll(file), std::string("first\r\n\0\xB5", 9));
    ASSERT_TRUE(WriteFileAtomically(file, "second"));
    EXPECT_EQ(ReadAll(file), "second");
    // An empty write must still replace the file, leaving it present with zero length rather than
    // keeping "second".
    ASSERT_TRUE(WriteFileAtomically(file, ""));
    EXPECT_EQ(ReadAll(file), "");
    // One entry after three replacements means no temporary file was left beside the target.
    EXPECT_EQ(dir.EntryCount(), 1U);
}

TEST(WriteFileAtomically, DiskFullLeavesTheOldFileWhole) {
    TempDir dir;
    const auto file = dir / "settings.ini";
    WriteAll(file, "old contents\r\n");
    bool written = true;
    {
        // 64 bytes leaves room for the 14-byte old contents but not for the 4096-byte replacement,
        // so the write is refused part way.
        FileSizeLimit limit(64);
        written = WriteFileAtomically(file, std::string(4096, 'x'));
    }
    EXPECT_FALSE(written);
    // The failed content must never have taken the old file's place, so all 14 old bytes read
    // back.
    EXPECT_EQ(ReadAll(file), "old contents\r\n");
    EXPECT_EQ(dir.EntryCount(), 1U) << "the temporary file must be removed";
}

TEST(WriteFileAtomically, UnwritablePlacesFailWithoutSideEffects) {
    TempDir dir;
    // Each call is refused for a different reason: a parent folder that does not exist, a target
    // that is a folder, a parent that is a plain file, and a path ending in a separator.
    EXPECT_FALSE(WriteFileAtomically(dir / "no-such-dir" / "file.ini", "x"));
    fs::create_directory(dir / "a-directory");
    WriteAll(dir / "a-directory" / "inside", "keep");
    EXPECT_FALSE(WriteFileAtomically(dir / "a-directory", "x"));
    EXPECT_EQ(ReadAll(dir / "a-directory" / "inside"), "keep");
    WriteAll(dir / "plain-file", "keep");
    EXPECT_FALSE(WriteFileAtomically(dir / "plain-file" / "below", "x"));
    EXPECT_EQ(ReadAll(dir / "plain-file"), "keep");
    // Appending an empty element gives the folder path with a trailing separator, so there is no
    // file name to write.
    EXPECT_FALSE(WriteFileAtomically(dir.path() / "", "x"));
    // Only a-directory and plain-file remain, so none of the four refusals left a temporary file.
    EXPECT_EQ(dir.EntryCount(), 2U);
}

TEST(WriteFileAtomically, ReplacedFileKeepsItsPermissions) {
    TempDir dir;
    const auto file = dir / "p.ini";
    WriteAll(file, "old");
    // The chosen mode includes group read, so the check can tell a kept mode apart from a freshly
    // chosen one.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(AppendToFile, CreatesThenAppendsWithoutTruncating) {
    TempDir dir;
    const auto file = dir / "RECORD.DAT";
    ASSERT_TRUE(AppendToFile(file, "a\r\n"));
    ASSERT_TRUE(AppendToFile(file, "b\r\n"));
    // An empty append must succeed and add nothing.
    ASSERT_TRUE(AppendToFile(file, ""));
    EXPECT_EQ(ReadAll(file), "a\r\nb\r\n");
}

TEST(AppendToFile, FailedAppendLeavesNoPartialLine) {
    TempDir dir;
    const auto file = dir / "RECORD.DAT";
    WriteAll(file, "header\r\n");
    bool appended = true;
    {
        // Room for part of the row only: the system writes what fits, then refuses.
        FileSizeLimit limit(12);
        // The row is 17 bytes (8 digits, 7 tabs, CR LF). The header already takes 8 bytes, so a
        // 12-byte limit admits only 4 of them.
        appended = AppendToFile(file, "1\t2\t3\t4\t5\t6\t7\t8\r\n");
    }
    EXPECT_FALSE(appended);
    // The file must end exactly after the header, so any bytes that did fit must not remain.
    EXPECT_EQ(ReadAll(file), "header\r\n");
}

TEST(AppendToFile, BadPathReportsFailure) {
    TempDir dir;
    EXPECT_FALSE(AppendToFile(dir / "missing" / "RECORD.DAT", "row\r\n"));
    // A folder as the target must be refused too.
    EXPECT_FALSE(AppendToFile(dir.path(), "row\r\n"));
}

TEST(ReadFileBounded, TellsMissingUnreadableTooLargeAndOk) {
    TempDir dir;
    EXPECT_EQ(ReadFileBounded(dir / "missing").status, FileReadStatus::Missing);
    EXPECT_EQ(ReadFileBounded(dir.path()).status, FileReadStatus::Unreadable);
    EXPECT_EQ(ReadFileBounded("/dev/zero").status, FileReadStatus::Unreadable)
        << "a device must not be read: it never ends";

    const std::string bytes("a\0b\xFF", 4);
    WriteAll(dir / "f", bytes);
    // A limit equal to the file's 4-byte length is allowed, so the limit is inclusive.
    const auto ok = ReadFileBounded(dir / "f", 4);
    EXPECT_EQ(ok.status, FileReadStatus::Ok);
    EXPECT_EQ(ok.bytes, bytes);
    // One byte under the length gives TooLarge and no partial bytes.
    const auto big = ReadFileBounded(dir / "f", 3);
    EXPECT_EQ(big.status, FileReadStatus::TooLarge);
    EXPECT_TRUE(big.bytes.empty());
}

// The operator is told why: what stands at the name, or the system's reason.
TEST(ReadFileBounded, SaysWhyAFileCannotBeRead) {
    TempDir dir;
    // ASSERT stops the test if the FIFO cannot be made, since the case table depends on it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The link's target is its own name, so resolving it loops; the expected reason is the
    // system's own error text for that loop.
    fs::create_symlink("loop", dir / "loop");
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {dir.path(), "it is a folder, not a regular file"},
        {dir / "fifo", "it is a FIFO (named pipe), not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
        {dir / "loop", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        const FileReadResult read = ReadFileBounded(c.path);
        EXPECT_EQ(read.status, FileReadStatus::Unreadable) << c.path;
        // The path is streamed so a failing row names its case.
        EXPECT_EQ(read.reason, c.reason) << c.path;
    }
}

TEST(ReadFileBounded, DefaultLimitRefusesFilesOverOneMebibyte) {
    TempDir dir;
    WriteAll(dir / "limit", std::string(kMaxTextFileBytes, 'x'));
    EXPECT_EQ(ReadFileBounded(dir / "limit").status, FileReadStatus::Ok);
    // A file of exactly kMaxTextFileBytes passes; one byte more is refused.
    WriteAll(dir / "over", std::string(kMaxTextFileBytes + 1, 'x'));
    EXPECT_EQ(ReadFileBounded(dir / "over").status, FileReadStatus::TooLarge);
}

// Files longer than the reader's buffer arrive whole and in order, and the limit holds at
// every length, also where it falls on the buffer's edge.
TEST(ReadFileBounded, ReadsEveryLengthWholeAndRefusesOneByteOverTheLimit) {
    TempDir dir;
    // The sizes sit one below, at and one above 16384, then at twice that and beyond. For size 1
    // the second read has a limit of 0.
    for (const std::size_t size : {1U, 16383U, 16384U, 16385U, 32768U, 40000U}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // The value changes with each byte and shifts again every 251 bytes, so a repeated or
            // misplaced block would change the content.
            bytes[i] = static_cast<char>((i * 31 + i / 251) % 256);
        }
        WriteAll(dir / "f", bytes);
        const auto whole = ReadFileBounded(dir / "f", size);
        EXPECT_EQ(whole.status, FileReadStatus::Ok) << size;
        // EXPECT_TRUE on == keeps a failure from printing up to 40000 bytes.
        EXPECT_TRUE(whole.bytes == bytes) << size;
        const auto over = ReadFileBounded(dir / "f", size - 1);
        EXPECT_EQ(over.status, FileReadStatus::TooLarge) << size;
        EXPECT_TRUE(over.bytes.empty()) << size;
    }
}

} // namespace
} // namespace korvo::params
