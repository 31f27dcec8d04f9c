#pragma once
// The object between the two sensors: a rod that swings slowly across both CCD lines and
// breathes a little in diameter, so every display of the panel has something to follow.
#include "sim/noise.h"

#include <cstdint>

namespace korvo::sim {

// One sensor's view: the shadow's centre and width in position units (1 to 4096), sub-unit.
struct ShadowView {
    double centre = 0.0;
    double width = 0.0;
    double Edge1() const { return centre - width / 2.0; }
    double Edge2() const { return centre + width / 2.0; }
};

struct ObjectState {
    ShadowView master;
    ShadowView slave;
};

class MotionModel {
  public:
    MotionModel(std::uint64_t seed, bool still) : noise_(seed), still_(still) {}

    // The object at model time t (seconds); sampleIndex selects the noise of this sample.
    ObjectState At(double t, std::uint64_t sampleIndex) const;

    // Where a still object rests (the values tests can rely on).
    static constexpr double kStillMasterCentre = 1800.0;
    static constexpr double kStillSlaveCentre = 2300.0;
    static constexpr double kStillMasterWidth = 320.0;
    static constexpr double kStillSlaveWidth = 304.0;

  private:
    Noise noise_;
    bool still_;
};

} // namespace korvo::sim
