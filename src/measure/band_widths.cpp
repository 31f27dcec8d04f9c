/*
 * Turns tolerances into band half-widths in line positions. The sensor's hardware tolerance word
 * is used when the mode allows no tolerance inputs; otherwise the frame's upper and lower
 * tolerances are each scaled by their own range. The second overload fills both ranges from one
 * evaluation range and the default pixel count.
 */
#include "measure/band_widths.h"

#include "measure/saturate.h"
#include "params/page_usability.h"

#include <cmath>

namespace korvo::measure {
namespace {

std::uint16_t ScaledToPixels(std::uint32_t pixelCount, std::uint32_t toleranceUm,
                             std::int32_t rangeUm) {
    // Truncates toward zero: 1000 positions, a tolerance of 50 µm and a range of 2000 µm give 25.
    const double px =
        std::trunc(static_cast<double>(pixelCount) * toleranceUm / static_cast<double>(rangeUm));
    // Tolerances are below 2^32 and the range at least 1, so px stays far inside int64.
    return SaturateToU16(static_cast<std::int64_t>(px));
}

} // namespace

std::optional<BandHalfWidths> ComputeBandHalfWidths(const params::ParameterFrame& frame,
                                                    const BandScale& scale,
                                                    std::uint16_t hwToleranceWord) {
    using params::CommonField;
    if (!params::ToleranceInputsUsable(frame.Get(CommonField::HardwareMode))) {
        // One word step is 1/2048 of the line: 1000 positions and word 512 give 250, used for both
        // halves. No range is read on this path, so a band comes back even with ranges of 0.
        const std::uint16_t px =
            SaturateToU16(std::int64_t{scale.pixelCount} * hwToleranceWord / 2048);
        return BandHalfWidths{px, px};
    }
    if (scale.upperRangeUm <= 0 || scale.lowerRangeUm <= 0) {
        return std::nullopt;
    }
    return BandHalfWidths{ScaledToPixels(scale.pixelCount, frame.Get(CommonField::UpperToleranceUm),
                                         scale.upperRangeUm),
                          ScaledToPixels(scale.pixelCount, frame.Get(CommonField::LowerToleranceUm),
                                         scale.lowerRangeUm)};
}

std::optional<BandHalfWidths> ComputeBandHalfWidths(const params::ParameterFrame& frame,
                                                    std::int32_t evalRangeUm,
                                                    std::uint16_t hwToleranceWord) {
    return ComputeBandHalfWidths(frame, BandScale{evalRangeUm, evalRangeUm, params::kPixelCount},
                                 hwToleranceWord);
}

} // namespace korvo::measure
