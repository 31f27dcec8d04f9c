#include "params/bounded_file_read.h"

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
    // Read one byte more than allowed: the file may have grown since it was looked at.
    std::string bytes(maxBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        return {FileReadStatus::Unreadable, {}};
    }
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > maxBytes) {
        return {FileReadStatus::TooLarge, {}};
    }
    bytes.resize(got);
    return {FileReadStatus::Ok, std::move(bytes)};
}

} // namespace korvo::params
