#pragma once
// A good part's video signals, kept as a reference to hold the live curves against, and how far
// a live curve lies from its reference.
//
// The file is ASCII text with CR LF line ends, one item per line, so that a message about a
// damaged file can name the line:
//
//   KORVO-REFERENCE-VIDEO 1        format name and version
//   MASTER 2048 128                sensor, its CCD pixel count, number of values
//   812                            128 lines: one video sample each, 0 to 65535
//   ...
//   SLAVE 2048 128                 the same for the SLAVE
//   ...
//
// Both sensors are in every file, MASTER first. A reader takes LF line ends too and one empty
// line at the end, and refuses everything else.
#include "measure/video_frame.h"
#include "params/parameter_frame.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace korvo::measure {

inline constexpr std::string_view kReferenceVideoFormat = "KORVO-REFERENCE-VIDEO";
inline constexpr int kReferenceVideoVersion = 1;

struct ReferenceVideo {
    // The CCD pixel count of the pair the curves were taken from: a reference from another
    // line length says nothing about this one.
    std::uint32_t pixelCount = 0;
    VideoCurve master{};
    VideoCurve slave{};

    const VideoCurve& Of(params::Sensor sensor) const {
        return sensor == params::Sensor::Master ? master : slave;
    }
    friend bool operator==(const ReferenceVideo&, const ReferenceVideo&) = default;
};

std::string ReferenceVideoText(const ReferenceVideo& reference);

// Replaces the file at `path` whole or not at all; false when it could not be written.
bool SaveReferenceVideo(const std::filesystem::path& path, const ReferenceVideo& reference);

struct ReferenceVideoLoad {
    std::optional<ReferenceVideo> reference;
    std::string error; // "line 7: ..." or why the file could not be read; empty when read
};

ReferenceVideoLoad ParseReferenceVideo(std::string_view text);
ReferenceVideoLoad LoadReferenceVideo(const std::filesystem::path& path);

// The mean absolute difference in video counts between a live curve and its reference over the
// sensor's evaluation window, EvalBeginPix to EvalEndPix on the position scale. Sample i stands
// for the 32 positions from 32 × i + 1 on, where the video transfer plots it (at 32 × i), and
// counts when that span reaches into the window. Nothing when no sample does (an empty or
// inverted window).
std::optional<double> VideoDeviation(const VideoCurve& live, const VideoCurve& reference,
                                     std::uint32_t evalBeginPix, std::uint32_t evalEndPix);

} // namespace korvo::measure
