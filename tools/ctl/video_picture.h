#pragma once
// A video frame as a picture file: the MASTER graph above the SLAVE graph, each drawn by the
// panel's own video painting, so the file shows what the panel's video transfer shows.
#include "link/device_state.h"
#include "link/measurement_request.h"
#include "measure/video_frame.h"
#include "measure/video_plot.h"
#include "params/parameter_frame.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <array>

namespace korvo::ctl {

enum class PictureFormat { Png, Svg };

// The picture's size in pixels (PNG) or user units (SVG).
inline constexpr QSize kVideoPictureSize{800, 640};

struct SensorVideoPicture {
    measure::VideoPlot plot;
    QString thresholdWords; // which threshold the green line is, for the legend
};

// Each sensor's plot as the video transfer draws it: the video in red over the threshold the
// sensor's mode in `frame` names (the fixed line in FIX, the curve the sensor sent in AUTO), on
// the fixed x scale, from 0 to the device's video full scale. MASTER first.
std::array<SensorVideoPicture, 2> TransferVideoPictures(const measure::VideoFrame& video,
                                                        const params::ParameterFrame& frame,
                                                        const link::ReceivedCurves& curves,
                                                        const link::DeviceState& device);

// The file's bytes; empty if the format could not be encoded. Needs a QGuiApplication (fonts).
QByteArray DrawVideoPicture(const std::array<SensorVideoPicture, 2>& sensors, PictureFormat format);

} // namespace korvo::ctl
