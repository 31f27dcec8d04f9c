/*
 * Produces six line positions for the cursor words, master first and then slave. In evaluation
 * mode 5 these are each sensor's two edges and their midpoint; in any other mode they are each
 * sensor's position three times.
 */
#include "measure/cursor_words.h"

#include "params/parameter_frame.h"

#include <algorithm>

namespace korvo::measure {
namespace {

std::uint16_t OnLine(int pos) {
    return ClampToLine(pos, params::kPixelCount);
}

} // namespace

std::uint16_t ClampToLine(int pos, std::uint16_t pixelCount) {
    // Positions start at 1: lower values become 1, and a pixel count of 0 still allows position 1.
    return static_cast<std::uint16_t>(std::clamp(pos, 1, std::max<int>(1, pixelCount)));
}

CursorWords ComputeCursorWords(std::uint32_t evalMode, const MeasurementFrame& frame) {
    if (evalMode == 5) {
        const int m1 = frame.MasterEdge1();
        const int m2 = frame.MasterEdge2();
        const int s1 = frame.SlaveEdge1();
        const int s2 = frame.SlaveEdge2();
        // Midpoints truncate: edges at 10 and 13 give 11.
        return {OnLine(m1), OnLine(m2), OnLine((m1 + m2) / 2),
                OnLine(s1), OnLine(s2), OnLine((s1 + s2) / 2)};
    }
    const std::uint16_t m = OnLine(frame.MasterPos());
    const std::uint16_t s = OnLine(frame.SlavePos());
    return {m, m, m, s, s, s};
}

} // namespace korvo::measure
