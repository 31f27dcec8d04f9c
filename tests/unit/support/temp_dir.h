/*
 * Gives each test its own empty directory under the system temp path and deletes it, with its
 * contents, when the object is destroyed. ReadAll and WriteAll move a whole file as raw bytes.
 * EntryCount lets a test check what was left behind.
 */
#pragma once
// A private directory for one test, removed with everything in it afterwards.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace korvo::testing {

class TempDir {
  public:
    TempDir() {
        // The process id keeps test processes apart, and this atomic counter keeps apart several
        // TempDirs in one process, even on different threads.
        static std::atomic<unsigned> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("korvo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears anything already at this name, so the test always starts in an empty directory.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // A failed removal is ignored through the error code, so the destructor never throws.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // The names in the directory, to see that nothing was left behind.
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                      std::filesystem::directory_iterator()));
    }

  private:
    std::filesystem::path path_;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace korvo::testing
