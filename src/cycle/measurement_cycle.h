#pragma once
// One cycle of a measurement or video transfer, the same for the panel's two layouts and for
// korvo-ctl monitor: the request, the evaluation, the plant record, the limits and the strip
// chart, and the link-lost event when the exchange fails. The callers only show the result.
#include "calib/calibration_record.h"
#include "link/failure_cause.h"
#include "link/sensor_link.h"
#include "measure/chart_history.h"
#include "measure/chart_point_times.h"
#include "measure/eval_context.h"
#include "measure/measurement_frame.h"
#include "measure/show_measurement.h"
#include "measure/video_frame.h"
#include "params/parameter_frame.h"
#include "plant/record_sink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace korvo::cycle {

// What the cycles read and carry on from one to the next, owned by the caller.
struct CycleState {
    const params::ParameterFrame& frame;
    const calib::CalibrationRecord& masterRecord;
    const calib::CalibrationRecord& slaveRecord;
    // The last frame received, with the evaluation's replacements written in.
    measure::MeasurementFrame& measurement;
    measure::EvalContext& eval;
    // The strip chart's points and their times, for a caller that draws them; without them the
    // limits still follow the tolerance word.
    measure::ChartHistory* chart = nullptr;
    measure::ChartPointTimes* chartTimes = nullptr;
};

// The measurement transfer charts its values and moves the limits; the video transfer only
// evaluates the measurement that comes with each video.
enum class CycleKind { Measurement, Video };

enum class CycleOutcome {
    Ok,
    Failed, // the link failed: `failure` says why, the sink has the link-lost event
    Quit,   // the program is closing: no failure, nothing published
};

struct CycleResult {
    CycleOutcome outcome = CycleOutcome::Failed;
    link::LinkFailure failure;
    // The rest only for Ok.
    measure::MeasurementView view;
    // The evaluated value (after the analogue-out replacement) and the limits the lamp
    // compared it with, those of the previous cycle.
    std::int32_t valueUm = 0;
    measure::EvalContext lampLimits;
    // Measurement: the value went into the strip chart (when the caller keeps one), the limits
    // followed the sensor's tolerance word after the lamp, and the process statistics take
    // the value against lampLimits. Video: nothing of that.
    CycleKind kind = CycleKind::Measurement;

    bool Ok() const { return outcome == CycleOutcome::Ok; }
};

// Milliseconds since 1970-01-01 UTC: the time of the records and the chart points.
using WallClock = std::function<std::int64_t()>;

class MeasurementCycle {
  public:
    MeasurementCycle(CycleState state, plant::RecordSink& sink, WallClock now)
        : state_(state), sink_(sink), now_(std::move(now)) {}

    // Order 8, then a measurement cycle.
    CycleResult Measure(link::SensorLink& link);
    // Order 8 and order 9 (the video signals into `video`), then a video cycle.
    CycleResult MeasureWithVideo(link::SensorLink& link, measure::VideoFrame& video);

    // The cycle over the frame already in `measurement`, received by the caller: what the two
    // above do after a good exchange.
    CycleResult Evaluate(CycleKind kind);

  private:
    CycleResult Lost(const link::SensorLink& link);

    CycleState state_;
    plant::RecordSink& sink_;
    WallClock now_;
};

// "link lost: " with the link's status text and, when an exchange failed, why.
std::string LinkLostMessage(const link::SensorLink& link);

} // namespace korvo::cycle
