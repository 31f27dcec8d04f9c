#pragma once
// Reads a recorder file back: accepts exactly what our recorder writes, both header variants,
// and refuses anything else with the number of the first line that is not so. A file may hold
// several recordings one after the other, since the main page appends a new header to the
// file it records into; each becomes one section.
#include "recorder/recorder_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::recorder {

// Recorder files grow by a row per sample for as long as a recording runs; a file beyond this
// is not read at once.
inline constexpr std::size_t kMaxRecorderFileBytes = std::size_t{512} * 1024 * 1024;
// Above every time increment a recorder page or korvo-ctl lets the operator choose.
inline constexpr double kMaxRecorderIncrementSeconds = 100000.0;

struct RecorderHeader {
    RecorderHeaderVariant variant = RecorderHeaderVariant::Touch;
    // Local date and time of writing the header.
    int year = 0;
    int month = 0;
    int day = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    double timeIncrementSeconds = 0.0;
    std::optional<std::uint16_t> numberOfSamples; // main variant only
    std::int32_t setpointUm = 0;
    double slopeMasterUmPerPix = 0.0;
    double slopeSlaveUmPerPix = 0.0;
    std::int32_t rangeMasterUm = 0;
    std::int32_t rangeSlaveUm = 0;
};

// One data row, in the order of the column line.
struct RecorderRow {
    std::int32_t masterUm = 0;
    std::int32_t slaveUm = 0;
    std::int32_t valueUm = 0; // the evaluated result
    std::uint16_t masterStatus = 0;
    std::uint16_t slaveStatus = 0;
    std::uint16_t masterPos = 0;
    std::uint16_t slavePos = 0;
    std::uint16_t combinedPos = 0;

    friend bool operator==(const RecorderRow&, const RecorderRow&) = default;
};

struct RecorderSection {
    RecorderHeader header;
    std::size_t headerLine = 0; // 1-based line number of the header's date line
    std::vector<RecorderRow> rows;

    // When row `index` was due, counted from the header's time: the recorder's timer takes a
    // row every time increment, so this is the nominal time, not a measured one.
    double SecondsFromStart(std::size_t index) const {
        return static_cast<double>(index) * header.timeIncrementSeconds;
    }
};

struct RecorderContents {
    std::vector<RecorderSection> sections;

    std::size_t RowCount() const;
};

struct RecorderReadResult {
    std::optional<RecorderContents> contents;
    std::size_t errorLine = 0; // 1-based; 0 when the file could not be read at all
    std::string error;         // "line 12: ..." or why the file could not be read

    bool ok() const { return contents.has_value(); }
};

RecorderReadResult ParseRecorderFile(std::string_view bytes);
RecorderReadResult ReadRecorderFile(const std::filesystem::path& path,
                                    std::size_t maxBytes = kMaxRecorderFileBytes);

} // namespace korvo::recorder
