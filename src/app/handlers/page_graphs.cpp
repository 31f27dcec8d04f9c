#include "app/handlers/page_graphs.h"

// The evaluation, video and strip chart widgets are placeholders until the scope arrives; it
// fills these in. Nothing is drawn here in the meantime: a half drawing would mislead.

namespace korvo::app {

void RedrawVideoWithFixedLine(AppContext& /*context*/, params::Sensor /*sensor*/) {}

void PreviewAutoThreshold(AppContext& /*context*/, params::Sensor /*sensor*/,
                          const measure::VideoCurve& /*storedCopy*/) {}

void ApplyStripChartRange(AppContext& /*context*/) {}

void FillEvaluationGraphBackgrounds(AppContext& /*context*/) {}

void ShowTeachMarkers(AppContext& /*context*/) {}

} // namespace korvo::app
