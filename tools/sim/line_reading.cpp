/*
 * Turns one sensor's shadow into a line reading by rounding its edges, clipping them to the
 * evaluation window and flagging shadows that lie close to the window's ends.
 */
#include "sim/line_reading.h"

#include "params/parameter_frame.h"

#include <algorithm>
#include <cmath>

namespace korvo::sim {

LineReading ReadLine(const ShadowView& shadow, std::uint16_t windowBegin, std::uint16_t windowEnd) {
    const int scaleEnd = static_cast<int>(params::kPixelCount);
    const int begin = std::clamp<int>(windowBegin, 1, scaleEnd);
    const int end = std::clamp<int>(windowEnd, 1, scaleEnd);
    const long edge1 = std::lround(shadow.Edge1());
    const long edge2 = std::lround(shadow.Edge2());
    LineReading reading;
    // Returns the default reading (position 0, state kSignalNoShadow) for an inverted window, a
    // zero or negative width, or a shadow lying wholly outside the window.
    if (begin > end || shadow.width <= 0.0 || edge2 < begin || edge1 > end) {
        return reading;
    }
    const int clipped1 = static_cast<int>(std::max<long>(edge1, begin));
    const int clipped2 = static_cast<int>(std::min<long>(edge2, end));
    reading.edge1 = static_cast<std::uint16_t>(clipped1);
    reading.edge2 = static_cast<std::uint16_t>(clipped2);
    // The midpoint rounded half up: edges 1640 and 1960 give 3601 / 2 = 1800, and edges 10 and 13
    // give 12.
    reading.pos = static_cast<std::uint16_t>((clipped1 + clipped2 + 1) / 2);
    // A clipped edge sits exactly on the window end, so its distance is 0 and the reading is
    // always kSignalAtWindow.
    const bool nearWindow = clipped1 - begin < kWindowMargin || end - clipped2 < kWindowMargin;
    reading.state = nearWindow ? kSignalAtWindow : kSignalOk;
    return reading;
}

} // namespace korvo::sim
