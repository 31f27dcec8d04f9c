#pragma once
// A ParameterFrame kept on the PC as an INI file: the common block in section "PARA0", the
// MASTER block in "PARA1", the SLAVE block in "PARA2", one integer key per field.
#include "params/ini_document.h"
#include "params/ini_file.h"
#include "params/parameter_frame.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::params {

inline constexpr std::string_view kDefaultParameterFileName = "KORVO-PARA-MS.ini";

// The 35 keys in file order. The lower tolerance comes before the upper one, the reverse of
// the frame. 16-bit fields are written unsigned, 32-bit fields as signed 32-bit decimals, so
// 2^31 and more appear negative and read back to the same bits.
IniDocument ParameterDocument(const ParameterFrame& frame);

// Stores every one of the 35 keys that is present in its section and holds an integer from
// -2^31 to 2^32-1 (16-bit fields take its low 16 bits); other keys leave their field as it
// was. No range rule is applied: showing the frame sanitises it. Returns the number of keys
// stored.
std::size_t ApplyParameterDocument(const IniDocument& document, ParameterFrame& frame);

// Replaces the file at `path`; false (and the old file whole) when it cannot be written.
bool SaveParameterFile(const std::filesystem::path& path, const ParameterFrame& frame);

struct ParameterFileLoad {
    IniLoadStatus status = IniLoadStatus::Unreadable;
    std::size_t keysApplied = 0;
    std::string detail;                  // why the file was not read
    std::vector<IniSkippedLine> skipped; // lines of a read file that were left out

    // A missing or unreadable file, one that is not text, and one without a single readable
    // key of the parameter set are "not read", and the frame is as it was.
    bool read() const { return status == IniLoadStatus::Ok; }
};

// Reads what is readable: lines that are neither sections, items nor comments are skipped
// like unknown sections and keys. A file with a control byte (a NUL, binary data) is not a
// parameter file and is refused whole, as is a file without any readable key of the set.
ParameterFileLoad LoadParameterFile(const std::filesystem::path& path, ParameterFrame& frame);

// The whole set a file stands for, as when it is sent or compared: keys the file lacks keep
// their start values. A file that is not read leaves `frame` as it was.
ParameterFileLoad LoadParameterSetFile(const std::filesystem::path& path, ParameterFrame& frame);

} // namespace korvo::params
