#pragma once
// Horizontal positions of the 128 video points: the fixed scale of the video transfer, and the
// sensor's own scale derived from its CCD pixel count.
#include "measure/video_frame.h"

#include <array>
#include <cstdint>

namespace korvo::measure {

using VideoXScale = std::array<double, kVideoSamples>;

// x[i] = 32 × i, 0 to 4064: every 32nd position of the 4096-unit line.
VideoXScale FixedVideoXScale();

struct SensorVideoXScale {
    VideoXScale positions{};      // VideoXPositions
    std::uint32_t pixelCount = 0; // the pixel count the scale was built for
};

// x[i] = i × P / 128 for the pixel counts the sensors come with; any other count is not
// trusted and the scale of a 2048-pixel line is used instead.
SensorVideoXScale VideoXPositionsFor(std::int32_t ccdPixelCount);

} // namespace korvo::measure
