/*
 * Turns 128-sample curves into plot points over a given x scale and packs them into plots. Their
 * traces are drawn in the order pushed, on a fixed vertical range of zero to the full scale.
 */
#include "measure/video_plot.h"

namespace korvo::measure {

std::vector<PlotPoint> CurvePoints(const VideoCurve& curve, const VideoXScale& xScale) {
    std::vector<PlotPoint> points;
    points.reserve(curve.size());
    for (std::size_t i = 0; i < curve.size(); ++i) {
        // x comes from the scale and y is the raw sample, so the curve is not rescaled to the axis
        // range.
        points.push_back({xScale[i], static_cast<double>(curve[i])});
    }
    return points;
}

VideoPlot PlotVideo(const VideoCurve& video, const VideoCurve& threshold, const VideoXScale& xScale,
                    std::uint32_t fullScale) {
    VideoPlot plot{0.0, static_cast<double>(fullScale), {}};
    plot.traces.push_back({kRed, LineWeight::Thin, CurvePoints(video, xScale)});
    plot.traces.push_back({kDarkGreen, LineWeight::Thin, CurvePoints(threshold, xScale)});
    return plot;
}

VideoPlot PlotVideoWithAutoPreview(const VideoCurve& video, const VideoCurve& display,
                                   const VideoCurve& stored, const VideoXScale& xScale,
                                   std::uint32_t fullScale) {
    VideoPlot plot{0.0, static_cast<double>(fullScale), {}};
    plot.traces.push_back({kRed, LineWeight::Thick, CurvePoints(video, xScale)});
    plot.traces.push_back({kDarkGreen, LineWeight::Thick, CurvePoints(display, xScale)});
    // Pushed last, the thin stored copy is drawn over the thick curves.
    plot.traces.push_back({kDarkGreen, LineWeight::Thin, CurvePoints(stored, xScale)});
    return plot;
}

} // namespace korvo::measure
