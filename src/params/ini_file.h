#pragma once
#include "params/ini_document.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::params {

enum class IniLoadStatus {
    Ok,
    Missing,    // no file of that name
    Unreadable, // not a regular file, or reading it failed
    TooLarge,   // larger than any file the program writes could be (bounded_file_read.h)
    NotIni,     // the text is not in INI form
    NoKnownKey, // readable, but none of the keys the reader looks for is there
};

// What a line the reader cannot use does to the file: a file written by hand may carry a
// stray line, and the rest of it is still worth reading.
enum class IniBadLines {
    RefuseFile, // the file is NotIni
    Skip,       // the line is left out and listed
};

struct IniLoadResult {
    IniLoadStatus status = IniLoadStatus::Unreadable;
    IniDocument document;                // empty unless status is Ok
    std::string detail;                  // why it failed, for logs and the command line tool
    std::vector<IniSkippedLine> skipped; // IniBadLines::Skip only
};

IniLoadResult ReadIniFile(const std::filesystem::path& path,
                          IniBadLines badLines = IniBadLines::RefuseFile);

// "line 3: item without a key", for notes and logs.
std::string DescribeSkippedLine(const IniSkippedLine& line);

// "2 lines skipped", followed by up to `listed` of them described: "(line 3: ...; line 7:
// ...)". Empty when no line was skipped.
std::string SkippedLinesText(const std::vector<IniSkippedLine>& lines, std::size_t listed = 0);

// Writes the document's text in place of `path` through WriteFileAtomically: on failure the
// old file stays whole and false is returned.
bool WriteIniFile(const std::filesystem::path& path, const IniDocument& document);

std::string_view DescribeIniLoadStatus(IniLoadStatus status);

} // namespace korvo::params
