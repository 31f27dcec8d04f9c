#pragma once
// A ParameterFrame kept on the PC as an INI file: the common block in section "PARA0", the
// MASTER block in "PARA1", the SLAVE block in "PARA2", one integer key per field.
#include "params/ini_document.h"
#include "params/ini_file.h"
#include "params/parameter_frame.h"

#include <cstddef>
#include <cstdint>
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

// A key of the set whose value the frame does not hold as the file writes it.
struct ParameterValueFault {
    enum class Kind {
        NotANumber, // no decimal integer: the field keeps what it held
        OutOfRange, // beyond 32 bits (the field keeps what it held), beyond a 16-bit field
                    // (its low 16 bits are stored), or beyond what the pages allow (replaced)
    };
    std::string key;     // section and key, as korvo-ctl diff names the field: "PARA1/Power"
    std::string written; // the value as it stands in the file
    Kind kind = Kind::NotANumber;
    std::int64_t readAs = 0; // what the frame holds instead, as the file would write it
    friend bool operator==(const ParameterValueFault&, const ParameterValueFault&) = default;
};

// "PARA1/Power: "70000" is out of range, read as 500". The written value is cut after 24 bytes
// and every byte of it that is no printable UTF-8 character is escaped.
std::string DescribeValueFault(const ParameterValueFault& fault);

struct ParameterFileLoad {
    IniLoadStatus status = IniLoadStatus::Unreadable;
    std::size_t keysApplied = 0;
    std::string detail;                      // why the file was not read
    std::vector<IniSkippedLine> skipped;     // lines of a read file that were left out
    std::vector<ParameterValueFault> values; // values of a read file not held as written

    // A missing or unreadable file, one that is not text, and one without a single readable
    // key of the parameter set are "not read", and the frame is as it was.
    bool read() const { return status == IniLoadStatus::Ok; }
    // Read, and every line and value of the file is in the frame as written.
    bool whole() const { return read() && skipped.empty() && values.empty(); }
};

// One text for each line skipped and each value not held as written, lines first:
// "line 3: item without a key", "PARA0/Average: "x" is not a whole number, read as 2".
std::vector<std::string> DescribeFileFaults(const ParameterFileLoad& load);

// Reads what is readable: lines that are neither sections, items nor comments are skipped
// like unknown sections and keys, and values that are no integer or do not fit their field
// are listed. A file with a control byte (a NUL, binary data) is not a parameter file and is
// refused whole, as is a file without any readable key of the set.
ParameterFileLoad LoadParameterFile(const std::filesystem::path& path, ParameterFrame& frame);

// The whole set a file stands for, as it is sent and therefore as it is compared: keys the
// file lacks keep their start values, and values no page can show are replaced as showing
// replaces them (SanitiseFrame), since a file reaches the sensor only through the pages or
// korvo-ctl send, which sends what the pages would show. Every change is in `values`. This is
// the one conversion from a file to the 80 bytes for send, diff and the panel's comparison.
// A file that is not read leaves `frame` as it was.
ParameterFileLoad LoadParameterSetFile(const std::filesystem::path& path, ParameterFrame& frame);

} // namespace korvo::params
