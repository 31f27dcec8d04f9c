#pragma once
// The loaders read from a path, so each input goes through one file per fuzzing process,
// rewritten in place. It lives in memory where the system offers that: rewriting a file on
// disk hundreds of times a second costs more than the loading.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace korvo::fuzz {

inline const std::filesystem::path& ScratchFile() {
    static const std::filesystem::path path = [] {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path dir =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        std::atexit([] { std::remove(ScratchFile().c_str()); });
        return dir / ("korvo-fuzz-" + std::to_string(::getpid()) + ".ini");
    }();
    return path;
}

inline void WriteScratchFile(std::string_view text) {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) {
        std::abort();
    }
}

} // namespace korvo::fuzz
