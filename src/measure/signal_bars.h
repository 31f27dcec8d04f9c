#pragma once
// The bars an evaluation graph draws over its line to show what the sensor saw there.
#include "measure/plot_types.h"

#include <cstdint>
#include <vector>

namespace korvo::measure {

inline constexpr double kSignalBarBottom = 0.25;
inline constexpr double kSignalBarTop = 1.0;

struct LineSignal {
    std::uint16_t status = 0; // 0, 1, 2 or another value
    std::uint16_t pos = 0;
    std::uint16_t edge1 = 0;
    std::uint16_t edge2 = 0;
};

// Rectangles in drawing order: a later one covers an earlier one.
std::vector<PlotRect> SignalStateBars(const LineSignal& line);

} // namespace korvo::measure
