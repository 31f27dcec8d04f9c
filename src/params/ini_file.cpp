/*
 * Loads a parameter or settings file and writes one back. ReadIniFile reads the bytes through
 * ReadFileBounded, turns a failed read into an IniLoadStatus with a detail text, then parses the
 * bytes with ReadIniText. IniBadLines decides what a line the parser skipped does: under
 * RefuseFile it makes the whole file NotIni, under Skip the usable document comes back with the
 * skipped lines listed. Writing hands the document's ToText to WriteFileAtomically.
 * DescribeSkippedLine and SkippedLinesText turn skipped lines into text for notes and logs.
 */
#include "params/ini_file.h"

#include "params/atomic_file.h"
#include "params/bounded_file_read.h"

#include <algorithm>

namespace korvo::params {
namespace {

// Unreadable and any value outside the enum both come out as Unreadable.
IniLoadStatus FromReadStatus(FileReadStatus status) {
    switch (status) {
    case FileReadStatus::Ok:
        return IniLoadStatus::Ok;
    case FileReadStatus::Missing:
        return IniLoadStatus::Missing;
    case FileReadStatus::TooLarge:
        return IniLoadStatus::TooLarge;
    case FileReadStatus::Unreadable:
        break;
    }
    return IniLoadStatus::Unreadable;
}

} // namespace

IniLoadResult ReadIniFile(const std::filesystem::path& path, IniBadLines badLines) {
    FileReadResult file = ReadFileBounded(path);
    if (file.status != FileReadStatus::Ok) {
        const IniLoadStatus status = FromReadStatus(file.status);
        // The status text comes first, with the reader's own reason after ": " when it gave one.
        std::string detail(DescribeIniLoadStatus(status));
        if (!file.reason.empty()) {
            detail += ": " + file.reason;
        }
        return {status, {}, std::move(detail), {}};
    }
    IniReading reading = ReadIniText(file.bytes);
    // Only the first skipped line is reported, as "line N: reason", and no document is returned.
    if (badLines == IniBadLines::RefuseFile && !reading.skipped.empty()) {
        return {IniLoadStatus::NotIni, {}, DescribeSkippedLine(reading.skipped.front()), {}};
    }
    return {IniLoadStatus::Ok, std::move(reading.document), {}, std::move(reading.skipped)};
}

std::string DescribeSkippedLine(const IniSkippedLine& line) {
    return "line " + std::to_string(line.line) + ": " + line.reason;
}

bool WriteIniFile(const std::filesystem::path& path, const IniDocument& document) {
    return WriteFileAtomically(path, document.ToText());
}

std::string SkippedLinesText(const std::vector<IniSkippedLine>& lines, std::size_t listed) {
    if (lines.empty()) {
        return {};
    }
    std::string text =
        std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines") + " skipped";
    const std::size_t shown = std::min(listed, lines.size());
    for (std::size_t i = 0; i < shown; ++i) {
        text += (i == 0 ? " (" : "; ") + DescribeSkippedLine(lines[i]);
    }
    if (shown > 0) {
        text += shown < lines.size() ? "; ...)" : ")";
    }
    return text;
}

// A value outside the enum gets the Unreadable text.
std::string_view DescribeIniLoadStatus(IniLoadStatus status) {
    switch (status) {
    case IniLoadStatus::Ok:
        return "read";
    case IniLoadStatus::Missing:
        return "file not found";
    case IniLoadStatus::Unreadable:
        return "file cannot be read";
    case IniLoadStatus::TooLarge:
        return "file is too large";
    case IniLoadStatus::NotIni:
        return "file is not an INI file";
    case IniLoadStatus::NoKnownKey:
        return "file holds none of the expected keys";
    }
    return "file cannot be read";
}

} // namespace korvo::params
