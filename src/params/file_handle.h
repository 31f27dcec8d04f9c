#pragma once
// Owner of one operating-system file descriptor with the few calls the file writers need,
// each checked: the standard streams cannot sync to the disk, cut a file back or tell a short
// write from a full one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace korvo::params::detail {

class FileHandle {
  public:
    enum class Mode {
        CreateNew, // write only; fails if the name exists
        Append,    // write only at the end; creates the file if needed
        Existing,  // write only at the end; fails if nothing stands at the name
    };

    // Only a regular file is opened: anything else at the name (a device, a FIFO) gives a
    // handle that is not open, and what was found goes to `refused` when given.
    static FileHandle Open(const std::filesystem::path& path, Mode mode,
                           std::filesystem::file_type* refused = nullptr);

    FileHandle() = default;
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    bool IsOpen() const { return fd_ >= 0; }
    bool WriteAll(std::string_view bytes);
    // All of `bytes` at the end, or none: a failed write (a full disk) is cut back to the size
    // before, so no half-written line stays behind.
    bool AppendWhole(std::string_view bytes);
    // The open file is still the one found at `path` (the same file, not one put in its place).
    bool IsFileAt(const std::filesystem::path& path) const;
    bool Sync();
    std::optional<std::uint64_t> Size() const;
    bool Truncate(std::uint64_t size);
    // Gives the file the permission bits of `other` when that exists (best effort), so a
    // replaced file keeps the access its owner gave it.
    void CopyPermissionsFrom(const std::filesystem::path& other);
    // Closing can report a deferred write error, so it is checked like a write.
    bool Close();

  private:
    explicit FileHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Makes a completed rename in `directory` durable (best effort; no-op where unsupported).
void SyncDirectory(const std::filesystem::path& directory);

} // namespace korvo::params::detail
