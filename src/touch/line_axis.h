#pragma once
// How far along the sensor line the touch layout's graphs reach. The two position graphs of the
// touch window and the video page take their span from here, so a shadow stands at the same place
// on all of them and none of them cuts a part of the line off.
#include <cstdint>

namespace korvo::touch {

struct LineAxis {
    double first = 1.0;
    double last = 0.0;
    // The line's last position, as the position graphs clamp the cursor and end their bars.
    std::uint16_t LastPosition() const { return static_cast<std::uint16_t>(last); }
    friend bool operator==(const LineAxis&, const LineAxis&) = default;
};

// From the first position to the longer of the position scale and the sensor's own line. The
// frame's positions, its evaluation window and the video transfer's samples all lie on the
// position scale whatever pixel count the sensor reports, so a sensor that reports fewer pixels
// still needs the whole scale; one that reports more keeps its own length.
LineAxis WholeLineAxis(std::int16_t reportedPixelCount);

} // namespace korvo::touch
