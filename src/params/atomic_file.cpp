/*
 * Replaces a file whole: the target is checked and any link resolved, then a hidden temporary file
 * is created exclusively beside it. That file is filled, synced, closed and renamed over the
 * target, and the directory is synced last. Any failure after the temporary file exists removes it
 * again.
 */
#include "params/atomic_file.h"

#include "params/file_handle.h"
#include "params/output_path.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define KORVO_GETPID _getpid
#else
#include <unistd.h>
#define KORVO_GETPID ::getpid
#endif

namespace korvo::params {
namespace {

using detail::FileHandle;

struct TemporaryFile {
    std::filesystem::path path;
    FileHandle handle;
};

// A hidden name beside the target, unique to this process and call; an existing name (a
// leftover of a crash) is skipped rather than overwritten.
TemporaryFile CreateTemporaryBeside(const std::filesystem::path& target) {
    // Shared by all calls and threads and incremented atomically, so two calls in one process
    // never try the same name; pid 4121 and counter 7 give ".params.ini.tmp4121-7".
    static std::atomic<unsigned> counter{0};
    const std::string stem = "." + target.filename().string() + ".tmp" +
                             std::to_string(static_cast<long long>(KORVO_GETPID())) + "-";
    // At most 100 names are tried. Only EEXIST moves on to the next one; any other open failure
    // stops at once, with errno left for the caller.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = target.parent_path() / (stem + std::to_string(counter++));
        auto handle = FileHandle::Open(candidate, FileHandle::Mode::CreateNew);
        if (handle.IsOpen()) {
            return {std::move(candidate), std::move(handle)};
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

bool FillAndSync(FileHandle& handle, std::string_view bytes) {
    return handle.WriteAll(bytes) && handle.Sync() && handle.Close();
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& name, std::string_view bytes) {
    std::error_code ignored;
    return WriteFileAtomically(name, bytes, ignored);
}

bool WriteFileAtomically(const std::filesystem::path& name, std::string_view bytes,
                         std::error_code& why) {
    why.clear();
    const OutputPath output = ExamineOutputPath(name);
    if (name.filename().empty() || !output.Writable()) {
        why = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // A link is kept: the file it ends at is the one replaced.
    const std::filesystem::path& path = output.target;
    TemporaryFile temp = CreateTemporaryBeside(path);
    if (!temp.handle.IsOpen()) {
        why = std::error_code(errno, std::generic_category());
        return false;
    }
    // Done before any byte is written, so the new file already carries the old file's permission
    // bits when it takes the target's name.
    temp.handle.CopyPermissionsFrom(path);
    std::error_code ec;
    if (!FillAndSync(temp.handle, bytes)) {
        why = std::error_code(errno, std::generic_category());
        temp.handle.Close();
        std::filesystem::remove(temp.path, ec);
        return false;
    }
    // The temporary file lies in the target's own directory, so the rename moves no data and
    // replaces the target in one step.
    std::filesystem::rename(temp.path, path, ec);
    if (ec) {
        why = ec;
        std::error_code ignored;
        std::filesystem::remove(temp.path, ignored);
        return false;
    }
    // Runs only after a successful rename; its outcome is not reported because the new file is
    // already in place.
    detail::SyncDirectory(path.parent_path());
    return true;
}

} // namespace korvo::params
