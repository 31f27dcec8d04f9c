/*
 * Builds the 128 horizontal positions of the video points as evenly stepped values, either with
 * the fixed step of 32 or with a step derived from the sensor's pixel count.
 */
#include "measure/video_x_scale.h"

#include <algorithm>

namespace korvo::measure {
namespace {

constexpr std::array<std::int32_t, 13> kKnownPixelCounts{256,  512,  768,  1024, 1280,  1536, 2048,
                                                         3072, 4096, 6144, 8192, 12288, 16384};

constexpr std::int32_t kFallbackPixelCount = 2048;

VideoXScale Stepped(double step) {
    VideoXScale xs{};
    for (std::size_t i = 0; i < xs.size(); ++i) {
        xs[i] = static_cast<double>(i) * step;
    }
    return xs;
}

} // namespace

VideoXScale FixedVideoXScale() {
    return Stepped(32.0);
}

SensorVideoXScale VideoXPositionsFor(std::int32_t ccdPixelCount) {
    const bool known = std::find(kKnownPixelCounts.begin(), kKnownPixelCounts.end(),
                                 ccdPixelCount) != kKnownPixelCounts.end();
    // A count of 1024 gives step 8 and positions 0 to 1016; an unlisted count such as 1000 falls
    // back to 2048, giving step 16.
    const std::int32_t p = known ? ccdPixelCount : kFallbackPixelCount;
    // Every known count is a multiple of 128, so the step is exact.
    return {Stepped(static_cast<double>(p / static_cast<std::int32_t>(kVideoSamples))),
            static_cast<std::uint32_t>(p)};
}

} // namespace korvo::measure
