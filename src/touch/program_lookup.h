#pragma once
// Where an external program (the on-screen keyboard) is taken from: an absolute path as given,
// or a bare name found in the absolute folders of the system's program path. Never the current
// folder and never a relative path, so a file dropped into the working folder is not started in
// its place.
#include <filesystem>
#include <string>
#include <string_view>

namespace korvo::touch {

enum class LookupVerdict { Found, NotFound, RelativePath };

struct ProgramLookup {
    LookupVerdict verdict = LookupVerdict::NotFound;
    std::filesystem::path path; // the program to start when found
};

// `searchPath` is the program path as the system gives it (PATH: folders separated by ':', or
// ';' on Windows); relative and empty entries are skipped.
ProgramLookup LookUpProgram(std::string_view program, std::string_view searchPath);

// "FreeVk.exe" on Windows; elsewhere the first of "onboard" and "florence" found in
// `searchPath`, else "onboard".
std::string DefaultKeyboardProgram(std::string_view searchPath);

} // namespace korvo::touch
