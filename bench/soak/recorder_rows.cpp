/*
 * Reads a recorder file line by line, keeping each line's ending, and counts the lines inside row
 * blocks as data rows or malformed. A block opens at the column line and closes at the next
 * "Date:\t" header line, so several appended recordings are each counted. A file that cannot be
 * opened gives all zeros with readable false.
 */
#include "soak/recorder_rows.h"

#include "recorder/recorder_file.h"

#include <charconv>
#include <fstream>
#include <string_view>

namespace korvo::soak {
namespace {

// Each data row has eight tab-separated integer fields.
constexpr std::size_t kRowColumns = 8;

bool IsDataRow(std::string_view line) {
    // A row ending in a bare '\n', or with no ending at all, is malformed.
    if (!line.ends_with("\r\n")) {
        return false;
    }
    line.remove_suffix(2);
    for (std::size_t column = 0; column < kRowColumns; ++column) {
        const std::size_t tab = line.find('\t');
        const bool last = column + 1 == kRowColumns;
        // The first seven fields must end at a tab and the eighth must not: a row with seven
        // fields fails when its seventh has no tab, and one with nine when its eighth has one.
        if (last != (tab == std::string_view::npos)) {
            return false;
        }
        const std::string_view field = line.substr(0, tab);
        long long value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        // Rejects an empty field, a field that is only a sign, and trailing non-digits; from_chars
        // takes a leading '-', so negative values pass.
        if (field.empty() || ec != std::errc() || end != field.data() + field.size()) {
            return false;
        }
        line.remove_prefix(last ? line.size() : tab + 1);
    }
    return true;
}

} // namespace

RecorderRows CountRecorderRows(const std::string& path) {
    RecorderRows out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return out;
    }
    out.readable = true;
    const std::string_view columnLine = recorder::kRecorderColumnLine;
    bool inRows = false;
    std::string line;
    while (std::getline(in, line)) {
        // getline strips the '\n'; it is put back unless the line ended the file without one, so
        // lines compare with their endings as written.
        if (!in.eof()) {
            line += '\n';
        }
        if (line == columnLine) {
            inRows = true;
            out.columnLineFound = true;
        } else if (line.starts_with("Date:\t")) {
            inRows = false; // the next recording's header
        } else if (inRows) {
            ++(IsDataRow(line) ? out.rows : out.malformed);
        }
    }
    return out;
}

} // namespace korvo::soak
