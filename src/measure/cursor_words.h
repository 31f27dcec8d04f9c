#pragma once
// The three positions each evaluation graph marks: two cursors and the middle between them.
#include "measure/measurement_frame.h"

#include <cstdint>

namespace korvo::measure {

struct CursorWords {
    std::uint16_t MasterCursor1 = 1;
    std::uint16_t MasterCursor2 = 1;
    std::uint16_t MasterMid = 1;
    std::uint16_t SlaveCursor1 = 1;
    std::uint16_t SlaveCursor2 = 1;
    std::uint16_t SlaveMid = 1;
    friend bool operator==(const CursorWords&, const CursorWords&) = default;
};

// A position kept on a line of pixelCount positions: 0 (no shadow) stands at 1, a position
// beyond the line at its end.
std::uint16_t ClampToLine(int pos, std::uint16_t pixelCount);

// DIAM marks the two edges of each line, every other mode the shadow position; all six words
// are kept on the line, 1 to PixelCount.
CursorWords ComputeCursorWords(std::uint32_t evalMode, const MeasurementFrame& frame);

} // namespace korvo::measure
