#include "measure/teach_band.h"

#include "params/parameter_frame.h"

namespace korvo::measure {
namespace {

constexpr int kPixels = static_cast<int>(params::kPixelCount);

// Bands around a single teach point end at the line: a start left of it moves to the first
// position, an end beyond the last position moves onto it.
PlotRect ClampedBand(int x1, int x2) {
    if (x1 < 0) {
        x1 = 1;
    }
    if (x2 > kPixels - 1) {
        x2 = kPixels;
    }
    return {static_cast<double>(x1), 0.0, static_cast<double>(x2), kBandTop, kGreen};
}

PlotRect RawBand(int x1, int x2) {
    return {static_cast<double>(x1), 0.0, static_cast<double>(x2), kBandTop, kGreen};
}

PlotPoint Marker(int x, double y) {
    return {static_cast<double>(x), y};
}

// SLAVE and MASTER mode: the band of one line around its teach point.
void SingleSensor(const TeachBandInputs& in, int teach, int up, int low, TeachMarker& marker,
                  std::vector<PlotRect>& bands) {
    if (in.bandPx) {
        bands.push_back(in.relative ? ClampedBand(teach + low, teach - up)
                                    : ClampedBand(teach - low, teach + up));
    }
    marker.position = Marker(teach, kTeachMarkerY);
}

void Width(const TeachBandInputs& in, int up, int low, TeachBandView& v) {
    const int tpm = in.masterTeachPix;
    const int tps = in.slaveTeachPix;
    if (in.masterStatus > 0 && in.slaveStatus > 0) {
        // Both edges seen: centre the expected width on the measured shadow.
        const int h = ((tpm + tps) - (in.masterPos + in.slavePos)) / 2;
        const int cm = in.masterPos + h;
        const int cs = in.slavePos + h;
        v.master.shown = true;
        v.slave.shown = true;
        if (in.bandPx) {
            v.masterBands.push_back(ClampedBand(cm - up, cm + low));
            v.slaveBands.push_back(ClampedBand(cs - up, cs + low));
        }
        v.master.position = Marker(cm, kTeachMarkerY);
        v.slave.position = Marker(cs, kTeachMarkerY);
        return;
    }
    if (in.bandPx) {
        v.masterBands.push_back(ClampedBand(tpm - up, tpm + low));
        v.slaveBands.push_back(ClampedBand(tps - up, tps + low));
    }
    v.master.position = Marker(in.masterMid, kTeachMarkerY);
    v.slave.position = Marker(in.slaveMid, kTeachMarkerY);
}

// CENTER and DIFF: the combined position runs over both lines, MASTER part beyond one line.
void Centre(const TeachBandInputs& in, int up, int low, TeachBandView& v) {
    if (in.bandPx) {
        v.masterBands.push_back(RawBand(1, up));
        v.slaveBands.push_back(RawBand(1, low));
    }
    int c = in.combinedPos;
    if (c > kPixels) {
        v.master.shown = true;
        v.slave.shown = false;
        if (c > 2 * kPixels - 1) {
            c = 2 * kPixels;
            v.combinedPosLimit = static_cast<std::uint16_t>(c);
        }
        v.master.position = Marker(c - kPixels, kCombinedMarkerY);
    } else if (c < kPixels) {
        v.master.shown = false;
        v.slave.shown = true;
        v.slave.position = Marker(kPixels - c, kCombinedMarkerY);
    } else {
        v.master.shown = false;
        v.slave.shown = false;
    }
}

} // namespace

TeachBandView DrawTeachBand(const TeachBandInputs& in) {
    TeachBandView v;
    const int up = in.bandPx ? in.bandPx->upperPx : 0;
    const int low = in.bandPx ? in.bandPx->lowerPx : 0;
    switch (in.evalMode) {
    case 0:
        v.master.shown = false;
        v.slave.shown = true;
        SingleSensor(in, in.slaveTeachPix, up, low, v.slave, v.slaveBands);
        break;
    case 1:
        v.master.shown = true;
        v.slave.shown = false;
        SingleSensor(in, in.masterTeachPix, up, low, v.master, v.masterBands);
        break;
    case 2:
        Width(in, up, low, v);
        break;
    case 3:
    case 4:
        Centre(in, up, low, v);
        break;
    case 5:
        if (in.markDiameter) {
            v.master = {true, Marker(in.masterMid, kTeachMarkerY)};
            v.slave = {true, Marker(in.slaveMid, kTeachMarkerY)};
        }
        break;
    default:
        break; // the frame display replaces unknown modes before a cycle can show one
    }
    return v;
}

} // namespace korvo::measure
