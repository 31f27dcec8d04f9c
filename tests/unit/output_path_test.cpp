// Files are written only to regular files or new names: whatever else stands at a name is
// neither removed nor fed, by any of the writers.
#include "params/append_file.h"
#include "params/atomic_file.h"
#include "params/output_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvo::params {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

// These are the objects the fixture can place at the output name. Some are placed directly and
// some sit behind a symbolic link, so both the link and what it ends at get tested.
enum class Thing {
    RegularFile,
    NewName,
    EmptyFolder,
    Fifo,
    LinkToCharDevice,
    Socket,
    LinkToRegularFile,
    DanglingLink,
    LinkToFolder,
    LinkLoop,
};

// The name becomes the test's suffix. The kind is what ExamineOutputPath must report for the
// placed object.
struct PathCase {
    const char* name;
    Thing thing;
    OutputPathKind kind;
};

// Binding a UNIX socket creates the socket file at the path, and closing the descriptor leaves
// that file in place. The address is zero-filled, so copying without a terminator still ends the
// path with NUL. A false result makes the case skip, for example when the temporary path is too
// long for sun_path.
bool MakeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (fd < 0 || text.size() >= sizeof(address.sun_path)) {
        return false;
    }
    text.copy(address.sun_path, text.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

class OutputPathTest : public ::testing::TestWithParam<PathCase> {
  protected:
    // Makes the thing at `name`; false when this system cannot make it.
    bool Make(Thing thing) {
        // Returns true when the object was placed. A false result turns into GTEST_SKIP rather
        // than a failure.
        switch (thing) {
        case Thing::RegularFile:
            WriteAll(name, "old\r\n");
            return true;
        case Thing::NewName:
            return true;
        case Thing::EmptyFolder:
            return fs::create_directory(name);
        case Thing::Fifo:
            // Some file systems cannot hold a fifo, and then the case is skipped.
            return ::mkfifo(name.c_str(), 0600) == 0;
        case Thing::LinkToCharDevice:
            // A link, so that a writer that wrongly replaced the name replaces only the link.
            fs::create_symlink("/dev/null", name);
            return true;
        case Thing::Socket:
            return MakeSocket(name);
        case Thing::LinkToRegularFile:
            WriteAll(dir / "target.dat", "old\r\n");
            fs::create_symlink(dir / "target.dat", name);
            return true;
        case Thing::DanglingLink:
            fs::create_symlink(dir / "nowhere.dat", name);
            return true;
        case Thing::LinkToFolder:
            fs::create_directory(dir / "folder");
            fs::create_symlink(dir / "folder", name);
            return true;
        // Two links point at each other, so resolving the name never ends. ExamineOutputPath is
        // expected to treat this like a dangling link.
        case Thing::LinkLoop:
            fs::create_symlink(dir / "loop.dat", name);
            fs::create_symlink(name, dir / "loop.dat");
            return true;
        }
        // Only reached for a value outside the enum.
        return false;
    }

    // What stands at the name, link itself and what it ends at.
    std::string Shape() {
        // Errors go into ec instead of being thrown, so a dangling or looping link still produces
        // a shape.
        std::error_code ec;
        const auto own = fs::symlink_status(name, ec).type();
        // status follows links while symlink_status does not. Together they tell apart a link from
        // what it ends at.
        const auto end = fs::status(name, ec).type();
        // The shape combines the two type codes with the file's contents or the folder's entry
        // count. Any change a refused writer made would alter this text.
        std::string shape =
            std::to_string(static_cast<int>(own)) + "/" + std::to_string(static_cast<int>(end));
        if (end == fs::file_type::regular) {
            shape += ":" + ReadAll(name);
        }
        if (end == fs::file_type::directory) {
            shape += ":" + std::to_string(std::distance(fs::directory_iterator(name),
                                                        fs::directory_iterator()));
        }
        return shape;
    }

    // Declared before name, because name is built from dir and members are set up in declaration
    // order.
    TempDir dir;
    fs::path name = dir / "out.dat";
};

// Skips the case when the object cannot be made here. For refused kinds, every writer must return
// false and leave the shape as it was, and the refusal text must follow a fixed pattern. For
// writable kinds, the atomic write must leave the new text, and removal must leave nothing at the
// examined target.
TEST_P(OutputPathTest, OnlyRegularFilesAndNewNamesAreWritten) {
    const PathCase& c = GetParam();
    if (!Make(c.thing)) {
        GTEST_SKIP() << "this system cannot make " << c.name;
    }
    const OutputPath output = ExamineOutputPath(name);
    EXPECT_EQ(output.kind, c.kind);
    const bool writable =
        c.kind == OutputPathKind::NewName || c.kind == OutputPathKind::RegularFile;
    EXPECT_EQ(output.Writable(), writable);

    const std::string before = Shape();
    // For a new name, appending creates the file, so the atomic write that follows replaces a
    // regular file.
    EXPECT_EQ(AppendToFile(name, "row\r\n"), writable);
    if (!writable) {
        EXPECT_EQ(Shape(), before) << "appending touched what stands there";
        EXPECT_FALSE(RemoveOutputFile(output));
    }
    EXPECT_EQ(WriteFileAtomically(name, "new\r\n"), writable);
    if (!writable) {
        EXPECT_EQ(Shape(), before) << "replacing touched what stands there";
        const std::string text = RefusedOutputText(name, output.kind);
        EXPECT_EQ(text, "cannot write to " + name.string() + ": it is " +
                            std::string(DescribeOutputPathKind(output.kind)) +
                            ", not a regular file");
        return;
    }
    EXPECT_EQ(ReadAll(name), "new\r\n");
    // target holds the canonical path of the file the link ends at. That is how the write lands
    // there while the link stays.
    if (c.thing == Thing::LinkToRegularFile) {
        // The link stays a link; the file it ends at holds the new text.
        EXPECT_TRUE(fs::is_symlink(name));
        EXPECT_EQ(output.target, fs::canonical(dir / "target.dat"));
        EXPECT_EQ(ReadAll(dir / "target.dat"), "new\r\n");
    }
    // The name is examined again because a new name has become a regular file after the writes.
    EXPECT_TRUE(RemoveOutputFile(ExamineOutputPath(name)));
    EXPECT_FALSE(fs::exists(ExamineOutputPath(name).target));
}

// The lambda turns each case's name into the test suffix, giving names such as
// Table/OutputPathTest.OnlyRegularFilesAndNewNamesAreWritten/Fifo.
INSTANTIATE_TEST_SUITE_P(
    Table, OutputPathTest,
    ::testing::Values(PathCase{"RegularFile", Thing::RegularFile, OutputPathKind::RegularFile},
                      PathCase{"NewName", Thing::NewName, OutputPathKind::NewName},
                      PathCase{"EmptyFolder", Thing::EmptyFolder, OutputPathKind::Directory},
                      PathCase{"Fifo", Thing::Fifo, OutputPathKind::Fifo},
                      PathCase{"LinkToCharDevice", Thing::LinkToCharDevice, OutputPathKind::Device},
                      PathCase{"Socket", Thing::Socket, OutputPathKind::Socket},
                      PathCase{"LinkToRegularFile", Thing::LinkToRegularFile,
                               OutputPathKind::RegularFile},
                      PathCase{"DanglingLink", Thing::DanglingLink, OutputPathKind::DanglingLink},
                      PathCase{"LinkToFolder", Thing::LinkToFolder, OutputPathKind::Directory},
                      PathCase{"LinkLoop", Thing::LinkLoop, OutputPathKind::DanglingLink}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(OutputPath, ADeviceNameItselfIsRefusedWithoutWriting) {
    // Examined only: a writer that failed here would have replaced the system's device.
    EXPECT_EQ(ExamineOutputPath("/dev/null").kind, OutputPathKind::Device);
    // Both are character devices examined under their own names, with no link in between.
    EXPECT_EQ(ExamineOutputPath("/dev/full").kind, OutputPathKind::Device);
}

} // namespace
} // namespace korvo::params
