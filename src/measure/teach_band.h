#pragma once
// Where the evaluation graphs mark the teach point and the tolerance band the current mode
// expects around it. The touch layout draws its twin from the same rules.
#include "measure/plot_types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvo::measure {

inline constexpr double kBandTop = 0.35;
inline constexpr double kTeachMarkerY = 0.25;
inline constexpr double kCombinedMarkerY = 0.75;

// Tolerance half-widths in position units.
struct BandHalfWidths {
    std::uint16_t upperPx = 0;
    std::uint16_t lowerPx = 0;
    friend bool operator==(const BandHalfWidths&, const BandHalfWidths&) = default;
};

struct TeachBandInputs {
    std::uint32_t evalMode = 1;
    bool relative = false; // setpoint mode RELATIVE
    std::uint16_t masterTeachPix = 0;
    std::uint16_t slaveTeachPix = 0;
    std::uint16_t masterPos = 0;
    std::uint16_t slavePos = 0;
    std::uint16_t masterStatus = 0;
    std::uint16_t slaveStatus = 0;
    std::uint16_t combinedPos = 0;
    std::uint16_t masterMid = 0;
    std::uint16_t slaveMid = 0;
    // No half-widths (a measuring range of 0) draws no band; the markers still move.
    std::optional<BandHalfWidths> bandPx;
    // DIAM marks the middle of both lines' edges on the main window; the touch layout's graphs
    // have no edge cursors, so there DIAM leaves the marker alone.
    bool markDiameter = true;
};

// Cursor 3 of one graph. An empty field leaves that property of the cursor as it was.
struct TeachMarker {
    std::optional<bool> shown;
    std::optional<PlotPoint> position;
    friend bool operator==(const TeachMarker&, const TeachMarker&) = default;
};

struct TeachBandView {
    TeachMarker master;
    TeachMarker slave;
    std::vector<PlotRect> masterBands;
    std::vector<PlotRect> slaveBands;
    // Set when the combined position lay beyond the two lines and is to be stored lowered.
    std::optional<std::uint16_t> combinedPosLimit;
};

TeachBandView DrawTeachBand(const TeachBandInputs& in);

} // namespace korvo::measure
