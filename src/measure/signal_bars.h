#pragma once
// The bars an evaluation graph draws over its line to show what the sensor saw there.
#include "measure/plot_types.h"
#include "params/parameter_frame.h"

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
    std::uint16_t width = 0; // the touch layout's shadow bar: from pos to pos + width
};

// The main window draws state 2 as the line outside the two edges; the touch layout's small
// graphs know only position and width and draw every state from 2 on as the whole line with
// the shadow over it.
enum class SignalBarRule { Desktop, Touch };

// The part of the line between the two edges the sensor reports: the gap the main window's
// state-2 bars leave open. Edges in the wrong order see no shadow.
std::uint16_t ShadowWidth(std::uint16_t edge1, std::uint16_t edge2);

// Rectangles in drawing order: a later one covers an earlier one. lineEnd is the line's last
// position.
std::vector<PlotRect> SignalStateBars(const LineSignal& line,
                                      SignalBarRule rule = SignalBarRule::Desktop,
                                      std::uint16_t lineEnd = params::kPixelCount);

} // namespace korvo::measure
