#include "sim/motion_model.h"

#include <cmath>
#include <numbers>

namespace korvo::sim {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kLineMiddle = 2048.0;
constexpr double kPositionNoise = 0.8; // position units, one sigma
constexpr double kWidthNoise = 0.6;

enum NoiseStream : std::uint64_t { kMasterCentre = 1, kSlaveCentre, kMasterWidth, kSlaveWidth };

} // namespace

ObjectState MotionModel::At(double t, std::uint64_t sampleIndex) const {
    ObjectState s;
    if (still_) {
        s.master = {kStillMasterCentre, kStillMasterWidth};
        s.slave = {kStillSlaveCentre, kStillSlaveWidth};
        return s;
    }
    // Incommensurate periods keep the pair from repeating the same picture every few seconds.
    const double diameter = 320.0 + 24.0 * std::sin(kTwoPi * t / 5.0);
    s.master.centre = kLineMiddle + 900.0 * std::sin(kTwoPi * t / 8.0);
    s.slave.centre = kLineMiddle + 650.0 * std::sin(kTwoPi * t / 11.0 + 1.3);
    s.master.width = diameter;
    s.slave.width = diameter * 0.95; // a slightly oval rod seen from the second side
    s.master.centre += kPositionNoise * noise_.Gaussian(kMasterCentre, sampleIndex);
    s.slave.centre += kPositionNoise * noise_.Gaussian(kSlaveCentre, sampleIndex);
    s.master.width += kWidthNoise * noise_.Gaussian(kMasterWidth, sampleIndex);
    s.slave.width += kWidthNoise * noise_.Gaussian(kSlaveWidth, sampleIndex);
    return s;
}

} // namespace korvo::sim
