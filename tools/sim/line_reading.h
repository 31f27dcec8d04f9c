#pragma once
// What one CCD line reports about a shadow inside its evaluation window: the position, the
// two edges and the signal state the panel draws.
#include "sim/motion_model.h"

#include <cstdint>

namespace korvo::sim {

enum SignalState : std::uint16_t {
    kSignalOk = 0,
    kSignalNoShadow = 1, // nothing dark inside the window: position 0
    kSignalAtWindow = 2, // the shadow touches or leaves the window: edges are clipped
};

struct LineReading {
    std::uint16_t pos = 0; // 0 = no shadow
    std::uint16_t edge1 = 0;
    std::uint16_t edge2 = 0;
    std::uint16_t state = kSignalNoShadow;
};

// A shadow edge closer than this to a window edge counts as touching it.
inline constexpr int kWindowMargin = 16;

// The window is clamped to the position scale 1 to 4096; an empty window sees no shadow.
LineReading ReadLine(const ShadowView& shadow, std::uint16_t windowBegin, std::uint16_t windowEnd);

} // namespace korvo::sim
