/*
 * Builds the simulated video line and the automatic threshold curve over it. Each sample starts
 * from a baseline that dims towards both ends, is darkened where a blurred shadow covers it, gets
 * optional Gaussian noise and is quantised to the full scale. The threshold comes from a running
 * maximum, a running mean and a percentage.
 */
#include "sim/video_synth.h"

#include <algorithm>
#include <cmath>

namespace korvo::sim {
namespace {

using measure::kVideoSamples;

constexpr double kBaseline = 0.80;       // of full scale, in the middle of the line
constexpr double kFalloff = 0.06;        // the laser band is a little dimmer at the line ends
constexpr double kShadowDepth = 0.90;    // a full shadow keeps 10 % of the light
constexpr double kEdgeBlur = 10.0;       // position units: the optics do not cut sharply
constexpr double kNoiseFraction = 0.004; // one sigma, of full scale
constexpr std::size_t kBridge = 8;       // samples each side: wider than any shadow
constexpr std::size_t kSmooth = 3;

double Logistic(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

// Near 1 between the edges and near 0 outside: about 0.5 exactly on one edge and about 0.73 at 10
// units inside it.
double ShadowCover(const ShadowView& shadow, double x) {
    if (shadow.width <= 0.0) {
        return 0.0;
    }
    return Logistic((x - shadow.Edge1()) / kEdgeBlur) * Logistic((shadow.Edge2() - x) / kEdgeBlur);
}

} // namespace

// Only exactly 1024 gives the 10-bit scale.
std::uint16_t VideoFullScaleFor(std::uint16_t videoResolution) {
    return videoResolution == 1024 ? 1024 : 256;
}

measure::VideoCurve SynthesiseVideo(const ShadowView& shadow, std::uint16_t fullScale,
                                    const Noise* noise, std::uint64_t noiseStream,
                                    std::uint64_t sampleIndex) {
    measure::VideoCurve video{};
    // off runs from -1 to nearly +1, so the level is 0.80 mid-line and 0.752 at the ends: 819 and
    // 770 counts at full scale 1024.
    const double middle = kVideoSamples * kVideoSampleSpacing / 2.0;
    for (std::size_t i = 0; i < kVideoSamples; ++i) {
        const double x = static_cast<double>(i * kVideoSampleSpacing);
        const double off = (x - middle) / middle;
        double level = kBaseline * (1.0 - kFalloff * off * off);
        level *= 1.0 - kShadowDepth * ShadowCover(shadow, x);
        if (noise != nullptr) {
            // Each sample of each line has its own index; one sigma is about 4 counts at 1024.
            level += kNoiseFraction * noise->Gaussian(noiseStream, sampleIndex * kVideoSamples + i);
        }
        const double value = std::round(level * fullScale);
        video[i] = static_cast<std::uint16_t>(std::clamp(value, 0.0, fullScale - 1.0));
    }
    return video;
}

// The 17-sample maximum fills a shadow's dip with the light around it, and the 7-sample mean
// smooths it; windows shrink at the ends. Example: an envelope of 800 at 50 % gives 400, capped at
// fullScale.
measure::VideoCurve AutoThresholdCurve(const measure::VideoCurve& video, std::uint16_t percent,
                                       std::uint16_t fullScale) {
    measure::VideoCurve envelope{};
    for (std::size_t i = 0; i < kVideoSamples; ++i) {
        const std::size_t from = i >= kBridge ? i - kBridge : 0;
        const std::size_t to = std::min(kVideoSamples - 1, i + kBridge);
        envelope[i] = *std::max_element(video.begin() + from, video.begin() + to + 1);
    }
    measure::VideoCurve curve{};
    for (std::size_t i = 0; i < kVideoSamples; ++i) {
        const std::size_t from = i >= kSmooth ? i - kSmooth : 0;
        const std::size_t to = std::min(kVideoSamples - 1, i + kSmooth);
        std::uint32_t sum = 0;
        for (std::size_t j = from; j <= to; ++j) {
            sum += envelope[j];
        }
        const std::uint64_t mean = sum / (to - from + 1);
        curve[i] =
            static_cast<std::uint16_t>(std::min<std::uint64_t>(mean * percent / 100, fullScale));
    }
    return curve;
}

} // namespace korvo::sim
