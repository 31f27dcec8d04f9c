#include "params/ini_file.h"

#include "params/atomic_file.h"
#include "params/bounded_file_read.h"

namespace korvo::params {
namespace {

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

IniLoadResult ReadIniFile(const std::filesystem::path& path) {
    FileReadResult file = ReadFileBounded(path);
    if (file.status != FileReadStatus::Ok) {
        const IniLoadStatus status = FromReadStatus(file.status);
        return {status, {}, std::string(DescribeIniLoadStatus(status))};
    }
    IniParseResult parsed = ParseIni(file.bytes);
    if (!parsed.document) {
        return {IniLoadStatus::NotIni,
                {},
                "line " + std::to_string(parsed.errorLine) + ": " + parsed.error};
    }
    return {IniLoadStatus::Ok, std::move(*parsed.document), {}};
}

bool WriteIniFile(const std::filesystem::path& path, const IniDocument& document) {
    return WriteFileAtomically(path, document.ToText());
}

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
    }
    return "file cannot be read";
}

} // namespace korvo::params
