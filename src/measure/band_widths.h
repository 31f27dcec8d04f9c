#pragma once
// Tolerances converted to position units for the teach bands.
#include "measure/teach_band.h"
#include "params/parameter_frame.h"

#include <cstdint>
#include <optional>

namespace korvo::measure {

// Frame tolerances are scaled by the measuring range of the mode; a range of 0 or below has no
// scale, so no band is drawn. In the hardware modes where the sensor supplies the tolerance,
// its word (1/2048 of the range) is taken over onto the PixelCount scale. Widths beyond a
// 16-bit word saturate: the band then covers the line instead of wrapping to a narrow one.
std::optional<BandHalfWidths> ComputeBandHalfWidths(const params::ParameterFrame& frame,
                                                    std::int32_t evalRangeUm,
                                                    std::uint16_t hwToleranceWord);

} // namespace korvo::measure
