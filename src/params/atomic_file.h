#pragma once
#include <filesystem>
#include <string_view>
#include <system_error>

namespace korvo::params {

// Replaces the file at `path` by `bytes` so that a reader finds either the old file whole or
// the new one whole, never a half-written file: the bytes go to a temporary file in the same
// directory, are synced to the disk and only then renamed over `path`. Returns false on any
// failure; `path` is then as it was and no temporary file is left behind. Only a regular file
// or a new name is written (output_path.h); a link to a regular file replaces that file.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// The same; on failure `why` holds the system's reason (a missing or read-only folder, a full
// disk), for a message that names it.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::error_code& why);

} // namespace korvo::params
