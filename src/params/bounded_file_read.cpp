#include "params/bounded_file_read.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace korvo::params {

FileReadResult ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {FileReadStatus::Missing, {}};
    }
    if (ec || status.type() != std::filesystem::file_type::regular) {
        return {FileReadStatus::Unreadable, {}};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {FileReadStatus::Unreadable, {}};
    }
    // Read one byte more than allowed: the file may have grown since it was looked at. Read
    // in pieces: the files are a few kilobytes, and a buffer of the whole limit per read costs
    // more than the parsing.
    std::string bytes;
    std::array<char, 16 * 1024> piece;
    while (bytes.size() <= maxBytes) {
        const std::size_t want = std::min(piece.size(), maxBytes + 1 - bytes.size());
        in.read(piece.data(), static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.append(piece.data(), got);
        if (got < want) {
            break;
        }
    }
    if (in.bad()) {
        return {FileReadStatus::Unreadable, {}};
    }
    if (bytes.size() > maxBytes) {
        return {FileReadStatus::TooLarge, {}};
    }
    return {FileReadStatus::Ok, std::move(bytes)};
}

} // namespace korvo::params
