#pragma once
// The plain shapes the measurement displays are made of. The widgets draw them as they are;
// keeping them free of any toolkit lets the geometry be checked without a screen.
#include <cstdint>
#include <vector>

namespace korvo::measure {

using Colour = std::uint32_t; // 0xRRGGBB

inline constexpr Colour kRed = 0xFF0000;       // out of tolerance, no signal, video curve
inline constexpr Colour kDarkGreen = 0x008000; // in tolerance, threshold lines, limit traces
inline constexpr Colour kGreen = 0x00FF00;     // teach bands
inline constexpr Colour kGrey = 0xA0A0A0;      // graph background, shadow bar
inline constexpr Colour kBlack = 0x000000;     // setpoint trace
inline constexpr Colour kBlue = 0x0000FF;      // SLAVE position trace

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// A filled rectangle between two corners; x1 may lie right of x2, the widget draws the span.
struct PlotRect {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    Colour colour = 0;
    friend bool operator==(const PlotRect&, const PlotRect&) = default;
};

enum class LineWeight { Thin, Thick };

struct PlotTrace {
    Colour colour = 0;
    LineWeight weight = LineWeight::Thin;
    std::vector<PlotPoint> points;
};

} // namespace korvo::measure
