#pragma once
// The CCD video of one line, sampled at every 32nd position: the laser's bright band with the
// object's shadow as a dip, and the automatic threshold curve the sensor derives from it.
#include "measure/video_frame.h"
#include "sim/motion_model.h"
#include "sim/noise.h"

#include <cstdint>

namespace korvo::sim {

inline constexpr std::uint32_t kVideoSampleSpacing = 32;

// Full scale of the video samples: a resolution of 1024 means 10-bit video, anything else 8-bit.
std::uint16_t VideoFullScaleFor(std::uint16_t videoResolution);

// Baseline near 80 % of full scale, the shadow's dip down to a few per cent, a little noise;
// every sample stays below fullScale. noiseStream/sampleIndex select reproducible noise;
// without noise (nullptr) the curve depends on the shadow alone.
measure::VideoCurve SynthesiseVideo(const ShadowView& shadow, std::uint16_t fullScale,
                                    const Noise* noise, std::uint64_t noiseStream,
                                    std::uint64_t sampleIndex);

// The envelope of the video (the dip bridged by a running maximum, then smoothed), times the
// automatic threshold in percent, limited to full scale.
measure::VideoCurve AutoThresholdCurve(const measure::VideoCurve& video, std::uint16_t percent,
                                       std::uint16_t fullScale);

} // namespace korvo::sim
