#pragma once
// Single requests for measured values, video signals and automatic threshold curves. A failure
// also stops a running continuous transfer (transferState := 1), because the loop cannot go on
// without the data.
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

// Order 8. 1 with the 60 bytes in `frame` and "Transmission successful - Line Ok!"; -1 with
// "Timeout RS232-Line!" / "TCP-Server-error!", `frame` unchanged and transferState = 1.
int RequestMeasurement(SensorLink& link, measure::MeasurementFrame& frame, int& transferState);

// Order 9 with `kind` as param. On success "Transmission successful  - Line Ok!", the reply
// goes to `video` (Signals) or to the curve(s) of `curves` the kind names; nothing else is
// touched. 1 or -1 (failure as for RequestMeasurement).
int RequestVideo(SensorLink& link, VideoKind kind, measure::VideoFrame& video,
                 ReceivedCurves& curves, int& transferState);

} // namespace korvo::link
