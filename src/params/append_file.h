#pragma once
#include <filesystem>
#include <string_view>

namespace korvo::params {

// Appends `bytes` to the end of the file at `path`, creating the file if needed, and closes
// it again, so each call's bytes are handed to the system before it returns. Never truncates
// what was there. On failure (full disk, no permission, bad path) the file is cut back to its
// size before the call, so no half-written line stays behind, and false is returned. Only a
// regular file or a new name is written (output_path.h).
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace korvo::params
