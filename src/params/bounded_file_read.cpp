#include "params/bounded_file_read.h"

#include "params/output_path.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace korvo::params {
namespace {

FileReadResult Unreadable(int error) {
    const std::string reason =
        error != 0 ? std::generic_category().message(error) : std::string("read error");
    return {FileReadStatus::Unreadable, {}, reason};
}

} // namespace

FileReadResult ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {FileReadStatus::Missing, {}, {}};
    }
    if (ec) {
        return Unreadable(ec.value());
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return {FileReadStatus::Unreadable, {}, NotRegularFileText(ExamineOutputPath(path).kind)};
    }
    // The size first: a file of gigabytes is refused without reading it into memory.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) {
        return {FileReadStatus::TooLarge, {}, {}};
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Unreadable(errno);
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
        return Unreadable(errno);
    }
    if (bytes.size() > maxBytes) {
        return {FileReadStatus::TooLarge, {}, {}};
    }
    return {FileReadStatus::Ok, std::move(bytes), {}};
}

} // namespace korvo::params
