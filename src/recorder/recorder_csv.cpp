/*
 * Turns parsed recorder contents into one CSV text. The header row is the Time column followed by
 * the names from the recorder's own column line, converted from Windows-1252. Then every row of
 * every section follows in order, each stamped from its own section's header plus that row's
 * offset. WriteRecorderCsv builds the whole text first and writes it atomically.
 */
#include "recorder/recorder_csv.h"

#include "params/atomic_file.h"
#include "recorder/csv_text.h"
#include "recorder/windows_1252.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace korvo::recorder {

namespace {

// The column line's names, without its CR LF, split at the tabs.
std::array<std::string, kRecorderColumns + 1> HeaderRow() {
    std::array<std::string, kRecorderColumns + 1> names{std::string(kCsvTimeColumn)};
    std::string_view line =
        kRecorderColumnLine.substr(0, kRecorderColumnLine.size() - kRecorderLineEnd.size());
    for (std::size_t i = 1; i < names.size(); ++i) {
        const std::size_t tab = line.find(kRecorderSeparator);
        names[i] = Windows1252ToUtf8(line.substr(0, tab));
        line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
    return names;
}

std::array<std::string, kRecorderColumns + 1> Record(const RecorderSection& section,
                                                     std::size_t index) {
    const RecorderRow& r = section.rows[index];
    // Uses this section's own header, so sections that started at different times keep their own
    // time base; the field order matches HeaderRow.
    return {IsoLocalTimestamp(section.header, section.SecondsFromStart(index)),
            std::to_string(r.masterUm),
            std::to_string(r.slaveUm),
            std::to_string(r.valueUm),
            std::to_string(r.masterStatus),
            std::to_string(r.slaveStatus),
            std::to_string(r.masterPos),
            std::to_string(r.slavePos),
            std::to_string(r.combinedPos)};
}

} // namespace

std::string IsoLocalTimestamp(const RecorderHeader& header, double secondsFromStart) {
    using namespace std::chrono;
    const sys_days date{year{header.year} / month{static_cast<unsigned>(header.month)} /
                        day{static_cast<unsigned>(header.day)}};
    // Rounded to whole milliseconds; for example, 0.5 s after 2015-03-05 14:08:00 gives
    // "2015-03-05T14:08:00.500".
    const milliseconds offset{std::llround(secondsFromStart * 1000.0)};
    const auto at =
        date + hours{header.hours} + minutes{header.minutes} + seconds{header.seconds} + offset;
    // Working from whole days carries the date over midnight: 23:59:59 plus 1.5 s gives the next
    // day at 00:00:00.500.
    const sys_days atDay = floor<days>(at);
    const year_month_day ymd{atDay};
    const hh_mm_ss<milliseconds> clock{at - atDay};
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%03d",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()),
                  static_cast<int>(clock.subseconds().count()));
    return text.data();
}

std::string RecorderCsv(const RecorderContents& contents) {
    std::string csv;
    // Only a capacity estimate of 64 bytes per line; longer lines still fit.
    csv.reserve(64 * (contents.RowCount() + 1));
    AppendCsvRecord(csv, HeaderRow());
    for (const RecorderSection& section : contents.sections) {
        for (std::size_t i = 0; i < section.rows.size(); ++i) {
            AppendCsvRecord(csv, Record(section, i));
        }
    }
    return csv;
}

bool WriteRecorderCsv(const std::filesystem::path& path, const RecorderContents& contents) {
    std::error_code ignored;
    // The same write, with the reason for any failure thrown away.
    return WriteRecorderCsv(path, contents, ignored);
}

bool WriteRecorderCsv(const std::filesystem::path& path, const RecorderContents& contents,
                      std::error_code& why) {
    return params::WriteFileAtomically(path, RecorderCsv(contents), why);
}

} // namespace korvo::recorder
