/*
 * Spans the axis from 1 to the larger of the sensor's line and the position scale; a reported
 * count of zero or less falls back to the scale, so the axis is then exactly the scale.
 */
#include "touch/line_axis.h"

#include "params/parameter_frame.h"
#include "touch/touch_value_display.h"

#include <algorithm>

namespace korvo::touch {

LineAxis WholeLineAxis(std::int16_t reportedPixelCount) {
    const std::uint16_t sensorLine = LinePixelCount(reportedPixelCount);
    const auto scale = static_cast<std::uint16_t>(params::kPixelCount);
    return {1.0, static_cast<double>(std::max(sensorLine, scale))};
}

} // namespace korvo::touch
