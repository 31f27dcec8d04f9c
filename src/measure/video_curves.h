#pragma once
// The threshold curves drawn over each sensor's video signal, and how they change when a
// frame is read, a slider moves or a threshold is saved in the sensor.
#include "measure/video_frame.h"
#include "params/parameter_frame.h"

#include <cstdint>

namespace korvo::measure {

inline constexpr std::uint32_t kStartVideoFullScale = 256;

// percent × fullScale / 100, integer; saturates at the top of the sample word.
std::uint16_t ThresholdLevel(std::uint32_t percent, std::uint32_t fullScale);

VideoCurve FlatCurve(std::uint16_t level);

// The fixed threshold: one level at all points.
VideoCurve FixedThresholdLine(std::uint32_t percent, std::uint32_t fullScale);

// Every sample × percent / 100 (integer): the slider's preview of an automatic threshold.
VideoCurve ScaleCurve(const VideoCurve& video, std::uint32_t percent);

// One sensor's half of a video frame.
VideoCurve VideoOf(const VideoFrame& frame, params::Sensor sensor);

// The automatic threshold as the sensor sent it last, as displayed, and the displayed curve's
// stored copy (what the slider preview rewrites and a save restores).
struct AutoThresholdCurves {
    VideoCurve received{};
    VideoCurve display{};
    VideoCurve stored{};

    static AutoThresholdCurves StartUp(std::uint32_t autoPercent, std::uint32_t fullScale);

    // A curve fetched after a frame was read becomes the displayed curve and its copy.
    void AcceptAfterFrameRead(const VideoCurve& fetched);
    // A save first puts the stored copy back on display ...
    void RestoreDisplayFromStored();
    // ... and after the sensor took the value shows the curve it now reports.
    void AcceptAfterSave(const VideoCurve& fetched);
    // Until the sensor sent a curve (the receive buffer is still all zero) the displayed curve
    // and its copy are the flat start line; a switch to AUTO lays it at the frame's percentage
    // of the full scale the device check found, where the threshold field puts it.
    void LevelStartLine(std::uint32_t autoPercent, std::uint32_t fullScale);

    friend bool operator==(const AutoThresholdCurves&, const AutoThresholdCurves&) = default;
};

struct SensorVideoCurves {
    VideoCurve fixedLine{};
    AutoThresholdCurves autoCurves;

    // Start-up: both thresholds flat at the frame's percentages of the start full scale.
    static SensorVideoCurves StartUp(const params::ParameterFrame& frame, params::Sensor sensor);
};

// The threshold the video transfer draws: the fixed line when the page's mode selector shows
// FIX (0), else the curve last received from the sensor.
const VideoCurve& TransferThreshold(std::uint32_t selectorMode, const SensorVideoCurves& curves);

// The threshold a change of the page's mode selector draws: the fixed line in FIX (any value
// but 1), the automatic threshold as displayed in AUTO (1), which is the flat start line, not
// the empty receive buffer, before the sensor sent a curve.
const VideoCurve& ModeSwitchThreshold(std::uint32_t selectorMode, const SensorVideoCurves& curves);

} // namespace korvo::measure
