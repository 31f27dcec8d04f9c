#pragma once
// Where the program may put a file the operator named: on a regular file, which is then
// replaced or appended to, or on a name where nothing stands yet. Whatever else stands at the
// name (a folder, a FIFO, a device, a socket, a link that ends nowhere) is refused and left
// as it is: removing it to make room, or feeding it rows, would lose or hide data.
//
// A symbolic link that ends at a regular file stands for that file: the file is written and
// the link stays a link, as the shell's redirection does.
#include <filesystem>
#include <string>
#include <string_view>

namespace korvo::params {

enum class OutputPathKind {
    NewName,      // nothing stands there
    RegularFile,  // a regular file, or a symbolic link that ends at one
    Directory,    //
    Fifo,         //
    Device,       // a character or block device
    Socket,       //
    DanglingLink, // a symbolic link that ends nowhere, or in a loop
    Other,        // any other kind the system reports
    Unknown,      // the system could not say what stands there
};

struct OutputPath {
    OutputPathKind kind = OutputPathKind::Unknown;
    // Where the bytes go: the name itself, or the regular file a link ends at.
    std::filesystem::path target;

    bool Writable() const {
        return kind == OutputPathKind::NewName || kind == OutputPathKind::RegularFile;
    }
};

OutputPath ExamineOutputPath(const std::filesystem::path& path);

// The kind of what the system reports at a name, or of what was opened there.
OutputPathKind OutputPathKindOf(std::filesystem::file_type type);

// "a folder", "a FIFO (named pipe)", ... what stands at a refused name.
std::string_view DescribeOutputPathKind(OutputPathKind kind);

// "it is a folder, not a regular file": why a name that stands for no regular file is refused.
std::string NotRegularFileText(OutputPathKind kind);

// "cannot write to PATH: WHY", with the path's control bytes escaped.
std::string CannotWriteText(const std::filesystem::path& path, std::string_view why);

// "cannot write to PATH: it is a folder, not a regular file".
std::string RefusedOutputText(const std::filesystem::path& path, OutputPathKind kind);

// Removes the regular file found at an output name, so that the next write starts a new file.
// True when a regular file was removed or nothing stood there; anything else is left alone.
bool RemoveOutputFile(const OutputPath& output);

} // namespace korvo::params
