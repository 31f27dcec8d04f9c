#pragma once
// Single requests for measured values, video signals and automatic threshold curves. A running
// continuous transfer cannot go on after a failed one: its caller stops it.
#include "link/sensor_link.h"
#include "measure/measurement_frame.h"
#include "measure/video_frame.h"

#include <cstdint>

namespace korvo::link {

// The param of a video request: what the sensor sends back.
enum class VideoKind : std::uint16_t {
    Signals = 0,     // 512 bytes: both video lines -> VideoFrame
    BothCurves = 1,  // 512 bytes: MASTER then SLAVE auto-threshold curve
    MasterCurve = 4, // 256 bytes: MASTER auto-threshold curve
    SlaveCurve = 5,  // 256 bytes: SLAVE auto-threshold curve
};

// The automatic threshold curves as last received from each sensor.
struct ReceivedCurves {
    measure::VideoCurve master{};
    measure::VideoCurve slave{};
};

// Order 8. Ok with the 60 bytes in `frame` and "Transmission successful - Line Ok!"; Failed
// with "Timeout RS232-Line!" / "TCP-Server-error!" and `frame` unchanged.
[[nodiscard]] LinkResult RequestMeasurement(SensorLink& link, measure::MeasurementFrame& frame);

// Order 9 with `kind` as param. On success "Transmission successful  - Line Ok!", the reply
// goes to `video` (Signals) or to the curve(s) of `curves` the kind names; nothing else is
// touched. A failure as for RequestMeasurement.
[[nodiscard]] LinkResult RequestVideo(SensorLink& link, VideoKind kind, measure::VideoFrame& video,
                                      ReceivedCurves& curves);

} // namespace korvo::link
