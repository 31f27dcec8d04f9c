#pragma once
// What the parameter pages ask of the graphs. The pages keep the state the graphs draw from
// (fixed threshold lines, teach markers, the evaluation context) up to date and then call these;
// the graph widgets that carry out the drawing come with the scope, and until then these calls
// leave the graph areas as they are.
#include "measure/video_frame.h"
#include "params/parameter_frame.h"

namespace korvo::app {

struct AppContext;

// The sensor's video graph on the main window: its last received video with its fixed
// threshold line, on the sensor's x scale (a frame was shown, or the slider moved in FIX).
void RedrawVideoWithFixedLine(AppContext& context, params::Sensor sensor);

// The slider in AUTO: the video and the displayed automatic threshold drawn thick, the new
// stored copy (video × percent / 100) thin beside them; the stored copy is what a later save
// of the threshold puts back on display.
void PreviewAutoThreshold(AppContext& context, params::Sensor sensor,
                          const measure::VideoCurve& storedCopy);

// The strip chart of the layout in use: in millimetre view the vertical range 0 to the
// evaluation context's maximum; the pixel view keeps its axis.
void ApplyStripChartRange(AppContext& context);

// Grey background (0, 0) to (PixelCount - 1, 1.0) on the evaluation graphs of both layouts.
void FillEvaluationGraphBackgrounds(AppContext& context);

// Cursor 3 of the evaluation graphs of both layouts, from the teach markers in the state.
void ShowTeachMarkers(AppContext& context);

} // namespace korvo::app
