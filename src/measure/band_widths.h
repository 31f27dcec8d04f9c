#pragma once
// Tolerances converted to position units for the teach bands.
#include "measure/teach_band.h"
#include "params/parameter_frame.h"

#include <cstdint>
#include <optional>

namespace korvo::measure {

// What a tolerance is measured against: the range that spans the line for the upper and for
// the lower tolerance, and the line's length in positions.
struct BandScale {
    std::int32_t upperRangeUm = 0;
    std::int32_t lowerRangeUm = 0;
    std::uint32_t pixelCount = params::kPixelCount;
};

// Frame tolerances are scaled by the measuring range; a range of 0 or below has no scale, so
// no band is drawn. In the hardware modes where the sensor supplies the tolerance, its word
// (1/2048 of the range) is taken over onto the line's scale. Widths beyond a 16-bit word
// saturate: the band then covers the line instead of wrapping to a narrow one.
std::optional<BandHalfWidths> ComputeBandHalfWidths(const params::ParameterFrame& frame,
                                                    const BandScale& scale,
                                                    std::uint16_t hwToleranceWord);

// The main window: both tolerances against the range of the evaluation mode.
std::optional<BandHalfWidths> ComputeBandHalfWidths(const params::ParameterFrame& frame,
                                                    std::int32_t evalRangeUm,
                                                    std::uint16_t hwToleranceWord);

} // namespace korvo::measure
