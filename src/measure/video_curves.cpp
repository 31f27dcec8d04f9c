/*
 * Builds the 128-sample threshold curves drawn over a sensor's video: flat lines at a percentage
 * of a full scale, scaled copies of a video curve, and one sensor's half of a frame.
 * AutoThresholdCurves holds three copies of the automatic threshold, which frame reads, saves and
 * mode switches update. Two selectors then pick by the page's mode which curve a draw uses.
 */
#include "measure/video_curves.h"

#include <algorithm>

namespace korvo::measure {

std::uint16_t ThresholdLevel(std::uint32_t percent, std::uint32_t fullScale) {
    // The product is formed in 64 bits so a large percent times full scale cannot wrap: 50 % of
    // 256 gives 128, while 200 % of 65535 gives 131070 and saturates to 65535.
    const std::uint64_t level = std::uint64_t{percent} * fullScale / 100;
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(level, 0xFFFF));
}

VideoCurve FlatCurve(std::uint16_t level) {
    VideoCurve curve;
    curve.fill(level);
    return curve;
}

VideoCurve FixedThresholdLine(std::uint32_t percent, std::uint32_t fullScale) {
    return FlatCurve(ThresholdLevel(percent, fullScale));
}

VideoCurve ScaleCurve(const VideoCurve& video, std::uint32_t percent) {
    VideoCurve curve;
    // Each sample acts as its own full scale, so a sample of 300 at 40 % becomes 120 and a zero
    // sample stays zero.
    std::transform(video.begin(), video.end(), curve.begin(),
                   [percent](std::uint16_t sample) { return ThresholdLevel(percent, sample); });
    return curve;
}

VideoCurve VideoOf(const VideoFrame& frame, params::Sensor sensor) {
    VideoCurve curve;
    for (std::size_t i = 0; i < kVideoSamples; ++i) {
        curve[i] = sensor == params::Sensor::Master ? frame.Master(i) : frame.Slave(i);
    }
    return curve;
}

AutoThresholdCurves AutoThresholdCurves::StartUp(std::uint32_t autoPercent,
                                                 std::uint32_t fullScale) {
    const VideoCurve flat = FixedThresholdLine(autoPercent, fullScale);
    // received starts all zero, which is how LevelStartLine later tells that no curve has arrived.
    return {.received = {}, .display = flat, .stored = flat};
}

void AutoThresholdCurves::AcceptAfterFrameRead(const VideoCurve& fetched) {
    received = fetched;
    display = fetched;
    stored = fetched;
}

void AutoThresholdCurves::RestoreDisplayFromStored() {
    display = stored;
}

void AutoThresholdCurves::AcceptAfterSave(const VideoCurve& fetched) {
    received = fetched;
    display = fetched;
}

void AutoThresholdCurves::LevelStartLine(std::uint32_t autoPercent, std::uint32_t fullScale) {
    // A single non-zero sample counts as a received curve and leaves display and stored untouched.
    if (std::any_of(received.begin(), received.end(), [](std::uint16_t v) { return v != 0; })) {
        return;
    }
    display = FixedThresholdLine(autoPercent, fullScale);
    stored = display;
}

SensorVideoCurves SensorVideoCurves::StartUp(const params::ParameterFrame& frame,
                                             params::Sensor sensor) {
    using params::SensorField;
    return {
        .fixedLine =
            FixedThresholdLine(frame.Get(sensor, SensorField::VideoThdFix), kStartVideoFullScale),
        .autoCurves = AutoThresholdCurves::StartUp(frame.Get(sensor, SensorField::VideoThdAuto),
                                                   kStartVideoFullScale),
    };
}

const VideoCurve& TransferThreshold(std::uint32_t selectorMode, const SensorVideoCurves& curves) {
    return selectorMode == 0 ? curves.fixedLine : curves.autoCurves.received;
}

const VideoCurve& ModeSwitchThreshold(std::uint32_t selectorMode, const SensorVideoCurves& curves) {
    return selectorMode == 1 ? curves.autoCurves.display : curves.fixedLine;
}

} // namespace korvo::measure
