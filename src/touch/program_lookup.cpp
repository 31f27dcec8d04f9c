/*
 * Resolves a program to a startable file: an absolute path is checked as given, a bare name is
 * searched in the absolute folders of the search path in order, and any other relative path gets
 * its own verdict and is never searched. The default keyboard choice runs through the same lookup.
 */
#include "touch/program_lookup.h"

#include <array>
#include <system_error>

namespace korvo::touch {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kPathSeparator = ';';
#else
constexpr char kPathSeparator = ':';
#endif

bool IsStartable(const fs::path& file) {
    std::error_code error;
    // The error_code overload turns a missing file or a denied query into false instead of an
    // exception; status follows symbolic links.
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::is_regular_file(status)) {
        return false;
    }
#ifdef _WIN32
    // Windows has no execute bits, so any regular file counts.
    return true;
#else
    constexpr fs::perms kAnyExec =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // Any one of the three execute bits is enough; whether this user may run it is not checked.
    return (status.permissions() & kAnyExec) != fs::perms::none;
#endif
}

// A bare name has no folder part; "./x", "bin/x" and "x/" are paths, not names.
bool IsBareName(const fs::path& program) {
    // has_root_name also rejects a drive-relative name such as "C:x" on Windows.
    return !program.has_parent_path() && program.has_filename() && !program.has_root_name();
}

} // namespace

ProgramLookup LookUpProgram(std::string_view program, std::string_view searchPath) {
    const fs::path given(program);
    if (given.empty()) {
        return {LookupVerdict::NotFound, {}};
    }
    if (given.is_absolute()) {
        return IsStartable(given) ? ProgramLookup{LookupVerdict::Found, given}
                                  : ProgramLookup{LookupVerdict::NotFound, {}};
    }
    // E.g. "./kb" or "bin/kb" end here.
    if (!IsBareName(given)) {
        return {LookupVerdict::RelativePath, {}};
    }
    std::size_t begin = 0;
    // The <= lets a trailing separator yield a last empty entry; e.g. "/usr/bin::/bin" gives
    // "/usr/bin", "" and "/bin".
    while (begin <= searchPath.size()) {
        std::size_t end = searchPath.find(kPathSeparator, begin);
        if (end == std::string_view::npos) {
            end = searchPath.size();
        }
        const fs::path folder(searchPath.substr(begin, end - begin));
        // Empty and relative entries such as "." are not absolute and are skipped.
        if (folder.is_absolute() && IsStartable(folder / given)) {
            return {LookupVerdict::Found, folder / given};
        }
        // After the last entry end equals the size, so begin passes it and the loop ends.
        begin = end + 1;
    }
    return {LookupVerdict::NotFound, {}};
}

// The parameter is used only off Windows.
std::string DefaultKeyboardProgram([[maybe_unused]] std::string_view searchPath) {
#ifdef _WIN32
    return "FreeVk.exe";
#else
    constexpr std::array<const char*, 2> kKeyboards{"onboard", "florence"};
    for (const char* name : kKeyboards) {
        if (LookUpProgram(name, searchPath).verdict == LookupVerdict::Found) {
            return name;
        }
    }
    // Falls back to "onboard" even when neither program was found.
    return kKeyboards.front();
#endif
}

} // namespace korvo::touch
