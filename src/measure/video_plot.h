#pragma once
// What a video graph shows: the sensor's intensity profile and the threshold over it.
#include "measure/plot_types.h"
#include "measure/video_frame.h"
#include "measure/video_x_scale.h"

#include <cstdint>
#include <vector>

namespace korvo::measure {

struct VideoPlot {
    double yMin = 0.0; // both vertical axes
    double yMax = 0.0;
    std::vector<PlotTrace> traces; // in drawing order
};

std::vector<PlotPoint> CurvePoints(const VideoCurve& curve, const VideoXScale& xScale);

// The plot every caller of the video graphs draws: the video in red, the threshold in dark
// green, on a vertical range of 0 to the video full scale.
VideoPlot PlotVideo(const VideoCurve& video, const VideoCurve& threshold, const VideoXScale& xScale,
                    std::uint32_t fullScale);

// The slider's preview in AUTO mode: the video and the displayed automatic threshold drawn
// thick, the stored copy that the slider rewrites drawn thin beside them.
VideoPlot PlotVideoWithAutoPreview(const VideoCurve& video, const VideoCurve& display,
                                   const VideoCurve& stored, const VideoXScale& xScale,
                                   std::uint32_t fullScale);

} // namespace korvo::measure
