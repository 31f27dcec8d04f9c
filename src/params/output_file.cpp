#include "params/output_file.h"

#include <cerrno>
#include <system_error>

namespace korvo::params {
namespace {

using detail::FileHandle;

OutputFileOpening Refused(const std::filesystem::path& path, OutputPathKind kind) {
    return {std::nullopt, RefusedOutputText(path, kind), true};
}

OutputFileOpening Failed(const std::filesystem::path& path, int error) {
    return {std::nullopt, CannotWriteText(path, std::generic_category().message(error)), false};
}

} // namespace

OutputFileOpening OutputFile::OpenEmpty(const std::filesystem::path& path) {
    // An existing name first, then a new one: created exclusively, a new file never follows a
    // link, so a link that ends nowhere is found as such instead of creating its target. Twice,
    // for a name that comes or goes between the two tries.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto refused = std::filesystem::file_type::none;
        FileHandle handle = FileHandle::Open(path, FileHandle::Mode::Existing, &refused);
        if (!handle.IsOpen() && refused == std::filesystem::file_type::none && errno == ENOENT) {
            handle = FileHandle::Open(path, FileHandle::Mode::CreateNew, &refused);
            if (!handle.IsOpen() && errno == EEXIST) {
                if (ExamineOutputPath(path).kind == OutputPathKind::DanglingLink) {
                    return Refused(path, OutputPathKind::DanglingLink);
                }
                continue;
            }
        }
        if (refused != std::filesystem::file_type::none) {
            return Refused(path, OutputPathKindOf(refused));
        }
        if (!handle.IsOpen()) {
            const int error = errno;
            // A folder cannot be opened for writing at all, and a FIFO without a reader not
            // without blocking: both are named for what they are.
            const OutputPathKind kind = ExamineOutputPath(path).kind;
            if (kind != OutputPathKind::RegularFile && kind != OutputPathKind::NewName &&
                kind != OutputPathKind::Unknown) {
                return Refused(path, kind);
            }
            return Failed(path, error);
        }
        // Like answering the overwrite question with yes: the recording starts afresh.
        if (!handle.Truncate(0)) {
            return Failed(path, errno);
        }
        return {OutputFile(path, std::move(handle)), {}, false};
    }
    return Failed(path, EEXIST);
}

void OutputFile::Discard() {
    // Through a link the file stays (emptied) and so does the link, as for every output.
    std::error_code ec;
    const bool stillThere = handle_.IsFileAt(path_) && !std::filesystem::is_symlink(path_, ec);
    handle_.Close();
    if (stillThere) {
        std::filesystem::remove(path_, ec);
    }
}

} // namespace korvo::params
