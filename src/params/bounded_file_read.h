#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace korvo::params {

// The text files the program reads (parameter, settings, calibration files) are a few
// kilobytes; anything far larger is not one of them and is refused before it is parsed.
inline constexpr std::size_t kMaxTextFileBytes = 1024 * 1024;

enum class FileReadStatus {
    Ok,
    Missing,    // no file of that name
    Unreadable, // not a regular file, or opening or reading it failed
    TooLarge,   // more than the allowed number of bytes
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Unreadable;
    std::string bytes; // the whole file when status is Ok, else empty
    // Why, when Unreadable: "Permission denied", "it is a folder, not a regular file", ...
    std::string reason;
};

// Reads a whole regular file, at most `maxBytes` of it. Devices and pipes are refused: they
// could block or never end. A file already larger than the limit is refused before a byte of
// it is read; one that grows while it is read stops at one byte over.
FileReadResult ReadFileBounded(const std::filesystem::path& path,
                               std::size_t maxBytes = kMaxTextFileBytes);

} // namespace korvo::params
