/*
 * Implements FileHandle over a raw descriptor, with one set of small helpers per platform. The
 * methods add open checks and retries on top of those helpers. A closed handle fails or does
 * nothing on every call, and a move leaves -1 in the source. AppendWhole relies on Size and
 * Truncate to undo a partial write.
 */
#include "params/file_handle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

namespace korvo::params::detail {
namespace {

// Existing gets only the append flag, so the open fails when nothing stands at the name. CreateNew
// adds the exclusive flag, so an existing name fails with EEXIST.
int CreationFlags(FileHandle::Mode mode, int create, int exclusive, int append) {
    switch (mode) {
    case FileHandle::Mode::CreateNew:
        return create | exclusive;
    case FileHandle::Mode::Append:
        return create | append;
    case FileHandle::Mode::Existing:
        break;
    }
    return append;
}

#ifdef _WIN32
int OpenFd(const std::filesystem::path& path, FileHandle::Mode mode) {
    int flags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;
    flags |= CreationFlags(mode, _O_CREAT, _O_EXCL, _O_APPEND);
    int fd = -1;
    // _SH_DENYNO lets other processes keep the file open; the mode bits matter only when the file
    // is created.
    return _wsopen_s(&fd, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) == 0 ? fd : -1;
}
long long WriteSome(int fd, const char* data, std::size_t size) {
    // _write takes an unsigned count, so one call writes at most 1 GiB and WriteAll loops over the
    // rest.
    const unsigned chunk = size > 0x40000000U ? 0x40000000U : static_cast<unsigned>(size);
    return _write(fd, data, chunk);
}
bool SyncFd(int fd) {
    return _commit(fd) == 0;
}
bool TruncateFd(int fd, std::uint64_t size) {
    return _chsize_s(fd, static_cast<long long>(size)) == 0;
}
std::optional<std::uint64_t> SizeOf(int fd) {
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.st_size);
}
bool CloseFd(int fd) {
    return _close(fd) == 0;
}
std::filesystem::file_type TypeOf(int fd) {
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0) {
        return std::filesystem::file_type::unknown;
    }
    switch (st.st_mode & _S_IFMT) {
    case _S_IFREG:
        return std::filesystem::file_type::regular;
    case _S_IFDIR:
        return std::filesystem::file_type::directory;
    case _S_IFCHR:
        return std::filesystem::file_type::character;
    default:
        return std::filesystem::file_type::unknown;
    }
}
bool SameFile(int, const std::filesystem::path&) {
    return false; // no inode numbers to hold the name against: the name is left alone
}
#else
int OpenFd(const std::filesystem::path& path, FileHandle::Mode mode) {
    // Not blocking: a FIFO without a reader would otherwise hold the open forever before it
    // could be refused; a terminal must not become the controlling one.
    int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    flags |= CreationFlags(mode, O_CREAT, O_EXCL, O_APPEND);
    int fd;
    do {
        // A signal can interrupt open before it completes, so the open is retried; 0666 is further
        // reduced by the process umask.
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
long long WriteSome(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, size);
}
bool SyncFd(int fd) {
    return ::fsync(fd) == 0;
}
bool TruncateFd(int fd, std::uint64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}
std::optional<std::uint64_t> SizeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(st.st_size);
}
bool CloseFd(int fd) {
    return ::close(fd) == 0;
}
std::filesystem::file_type TypeOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return std::filesystem::file_type::unknown;
    }
    if (S_ISREG(st.st_mode)) {
        return std::filesystem::file_type::regular;
    }
    if (S_ISDIR(st.st_mode)) {
        return std::filesystem::file_type::directory;
    }
    if (S_ISFIFO(st.st_mode)) {
        return std::filesystem::file_type::fifo;
    }
    if (S_ISCHR(st.st_mode)) {
        return std::filesystem::file_type::character;
    }
    if (S_ISBLK(st.st_mode)) {
        return std::filesystem::file_type::block;
    }
    if (S_ISSOCK(st.st_mode)) {
        return std::filesystem::file_type::socket;
    }
    return std::filesystem::file_type::unknown;
}
bool SameFile(int fd, const std::filesystem::path& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
#endif

} // namespace

FileHandle FileHandle::Open(const std::filesystem::path& path, Mode mode,
                            std::filesystem::file_type* refused) {
    FileHandle handle(OpenFd(path, mode));
    if (!handle.IsOpen()) {
        return handle;
    }
    // A device or a FIFO would take the bytes without keeping them as a file.
    const std::filesystem::file_type type = TypeOf(handle.fd_);
    // The type is taken from the open descriptor, not the name, so a file swapped in after an
    // earlier check by name is still caught.
    if (type != std::filesystem::file_type::regular) {
        if (refused != nullptr) {
            *refused = type;
        }
        handle.Close();
        // Set after Close, which could change errno, so callers that report errno name this
        // refusal.
        errno = EINVAL;
    }
    return handle;
}

// The moved-from handle holds -1, so its destructor closes nothing.
FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The descriptor held before is closed first, and the result of that close is dropped.
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() {
    Close();
}

bool FileHandle::WriteAll(std::string_view bytes) {
    if (!IsOpen()) {
        return false;
    }
    while (!bytes.empty()) {
        const long long written = WriteSome(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write that makes no progress counts as failure, so the loop cannot spin forever.
        if (written <= 0) {
            return false;
        }
        // A short write leaves the rest for the next round: with 10 bytes and 4 written, the next
        // call is given the remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FileHandle::AppendWhole(std::string_view bytes) {
    // Without the size from before there is nothing to cut back to, so nothing is written.
    const auto sizeBefore = Size();
    if (!sizeBefore) {
        return false;
    }
    if (!WriteAll(bytes)) {
        // The result of Truncate is ignored; the write failure is what is reported.
        Truncate(*sizeBefore);
        return false;
    }
    return true;
}

bool FileHandle::IsFileAt(const std::filesystem::path& path) const {
    return IsOpen() && SameFile(fd_, path);
}

bool FileHandle::Sync() {
    return IsOpen() && SyncFd(fd_);
}

std::optional<std::uint64_t> FileHandle::Size() const {
    if (!IsOpen()) {
        return std::nullopt;
    }
    return SizeOf(fd_);
}

bool FileHandle::Truncate(std::uint64_t size) {
    return IsOpen() && TruncateFd(fd_, size);
}

void FileHandle::CopyPermissionsFrom(const std::filesystem::path& other) {
#ifndef _WIN32
    struct stat st {};
    // Copies only the permission bits, including setuid, setgid and sticky (07777), not owner or
    // group. A missing `other` leaves the creation mode in place.
    if (IsOpen() && ::stat(other.c_str(), &st) == 0) {
        (void)::fchmod(fd_, st.st_mode & 07777);
    }
#else
    (void)other;
#endif
}

bool FileHandle::Close() {
    if (!IsOpen()) {
        return true;
    }
    // The descriptor is released even when close reports an error; retrying could close a
    // descriptor that another open has reused meanwhile.
    return CloseFd(std::exchange(fd_, -1));
}

void SyncDirectory(const std::filesystem::path& directory) {
#ifndef _WIN32
    // An empty directory means the current one, as for a path with no parent; O_DIRECTORY makes
    // the open fail on anything but a folder.
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
#else
    (void)directory;
#endif
}

} // namespace korvo::params::detail
