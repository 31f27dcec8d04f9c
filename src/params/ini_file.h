#pragma once
#include "params/ini_document.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace korvo::params {

enum class IniLoadStatus {
    Ok,
    Missing,    // no file of that name
    Unreadable, // not a regular file, or reading it failed
    TooLarge,   // larger than any file the program writes could be (bounded_file_read.h)
    NotIni,     // the text is not in INI form
};

struct IniLoadResult {
    IniLoadStatus status = IniLoadStatus::Unreadable;
    IniDocument document; // empty unless status is Ok
    std::string detail;   // why it failed, for logs and the command line tool
};

IniLoadResult ReadIniFile(const std::filesystem::path& path);

// Writes the document's text in place of `path` through WriteFileAtomically: on failure the
// old file stays whole and false is returned.
bool WriteIniFile(const std::filesystem::path& path, const IniDocument& document);

std::string_view DescribeIniLoadStatus(IniLoadStatus status);

} // namespace korvo::params
