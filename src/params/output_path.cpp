/*
 * Sorts out what stands at an output name and words the refusal for it. ExamineOutputPath looks at
 * the name itself with symlink_status and follows it only when it is a link. A link that ends at a
 * regular file is resolved to that file's canonical path, so the target names the file to write.
 * The kinds drive the refusal texts built here and RemoveOutputFile, which deletes only what the
 * examination found to be a regular file.
 */
#include "params/output_path.h"

#include "base/escaped_text.h"

#include <system_error>

namespace korvo::params {
namespace {

namespace fs = std::filesystem;

} // namespace

// not_found means nothing stands there, and none means the status could not be read. symlink,
// unknown and any other type the system reports all fall into Other.
OutputPathKind OutputPathKindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::not_found:
        return OutputPathKind::NewName;
    case fs::file_type::regular:
        return OutputPathKind::RegularFile;
    case fs::file_type::directory:
        return OutputPathKind::Directory;
    case fs::file_type::fifo:
        return OutputPathKind::Fifo;
    case fs::file_type::character:
    case fs::file_type::block:
        return OutputPathKind::Device;
    case fs::file_type::socket:
        return OutputPathKind::Socket;
    case fs::file_type::none:
        return OutputPathKind::Unknown;
    default:
        return OutputPathKind::Other;
    }
}

namespace {

// What a link ends at; a link that cannot be followed to anything ends nowhere.
OutputPath FollowLink(const fs::path& path) {
    std::error_code ec;
    // With an error_code, status gives not_found for a missing target and none for other failures,
    // such as a loop of links, so both count as ending nowhere.
    const fs::file_status target = fs::status(path, ec);
    if (target.type() == fs::file_type::not_found || target.type() == fs::file_type::none) {
        return {OutputPathKind::DanglingLink, path};
    }
    const OutputPathKind kind = OutputPathKindOf(target.type());
    if (kind != OutputPathKind::RegularFile) {
        return {kind, path};
    }
    // If canonical fails, for instance because the target went away after the status call, the
    // kind becomes Unknown, which Writable refuses.
    fs::path resolved = fs::canonical(path, ec);
    if (ec) {
        return {OutputPathKind::Unknown, path};
    }
    return {kind, std::move(resolved)};
}

} // namespace

OutputPath ExamineOutputPath(const fs::path& path) {
    std::error_code ec;
    // A missing name yields not_found, which becomes NewName. Any other failure yields none, which
    // becomes Unknown.
    const fs::file_status own = fs::symlink_status(path, ec);
    if (own.type() == fs::file_type::symlink) {
        return FollowLink(path);
    }
    return {OutputPathKindOf(own.type()), path};
}

// Unknown and any value outside the enum share the last text.
std::string_view DescribeOutputPathKind(OutputPathKind kind) {
    switch (kind) {
    case OutputPathKind::NewName:
        return "a new name";
    case OutputPathKind::RegularFile:
        return "a regular file";
    case OutputPathKind::Directory:
        return "a folder";
    case OutputPathKind::Fifo:
        return "a FIFO (named pipe)";
    case OutputPathKind::Device:
        return "a device";
    case OutputPathKind::Socket:
        return "a socket";
    case OutputPathKind::DanglingLink:
        return "a link that ends nowhere";
    case OutputPathKind::Other:
        return "a special file";
    case OutputPathKind::Unknown:
        break;
    }
    return "something that cannot be examined";
}

std::string NotRegularFileText(OutputPathKind kind) {
    return "it is " + std::string(DescribeOutputPathKind(kind)) + ", not a regular file";
}

std::string CannotWriteText(const fs::path& path, std::string_view why) {
    return "cannot write to " + base::EscapeControlBytes(path.string()) + ": " + std::string(why);
}

std::string RefusedOutputText(const fs::path& path, OutputPathKind kind) {
    return CannotWriteText(path, NotRegularFileText(kind));
}

// For a link, target is the canonical file, so the file is removed and the link is left dangling.
// A file already gone by then sets no error code and still counts as removed.
bool RemoveOutputFile(const OutputPath& output) {
    if (output.kind == OutputPathKind::NewName) {
        return true;
    }
    if (output.kind != OutputPathKind::RegularFile) {
        return false;
    }
    std::error_code ec;
    fs::remove(output.target, ec);
    return !ec;
}

} // namespace korvo::params
