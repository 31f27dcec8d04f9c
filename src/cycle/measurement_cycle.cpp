#include "cycle/measurement_cycle.h"

#include "link/measurement_request.h"
#include "measure/strip_chart.h"
#include "plant/measurement_record.h"

namespace korvo::cycle {

CycleResult MeasurementCycle::Measure(link::SensorLink& link) {
    if (!Succeeded(link::RequestMeasurement(link, state_.measurement))) {
        return Lost(link);
    }
    return Evaluate(CycleKind::Measurement);
}

CycleResult MeasurementCycle::MeasureWithVideo(link::SensorLink& link, measure::VideoFrame& video) {
    // The signals' request leaves the threshold curves alone.
    link::ReceivedCurves noCurves;
    if (!Succeeded(link::RequestMeasurement(link, state_.measurement)) ||
        !Succeeded(link::RequestVideo(link, link::VideoKind::Signals, video, noCurves))) {
        return Lost(link);
    }
    return Evaluate(CycleKind::Video);
}

// The lamp and the record compare with the limits of the previous cycle; only then do the
// limits follow this frame's tolerance word. The panel has always judged a value so, and the
// records of the panel and the monitor have to agree.
CycleResult MeasurementCycle::Evaluate(CycleKind kind) {
    const CycleState& s = state_;
    const std::int64_t timeMs = now_();
    CycleResult result;
    result.outcome = CycleOutcome::Ok;
    result.kind = kind;
    result.view = measure::ShowMeasurement(s.frame, s.measurement, s.eval);
    result.valueUm = s.measurement.MeasValueUm();
    result.lampLimits = s.eval;
    sink_.Measurement(plant::MakeMeasurementRecord(timeMs, s.measurement, s.eval));
    if (kind != CycleKind::Measurement) {
        return result;
    }
    const std::uint16_t toleranceWord = s.measurement.HwToleranceWord();
    if (s.chart != nullptr) {
        measure::AppendChartSample(s.eval, *s.chart, s.frame,
                                   measure::SampleOf(s.frame, s.measurement), toleranceWord,
                                   s.masterRecord, s.slaveRecord);
        if (s.chartTimes != nullptr) {
            s.chartTimes->Push(timeMs);
        }
    } else {
        measure::UpdateLimits(s.eval, s.frame.Get(params::CommonField::EvalMode), s.frame,
                              toleranceWord, s.masterRecord, s.slaveRecord);
    }
    return result;
}

// A close of the program ends the wait at once; that is no lost link.
CycleResult MeasurementCycle::Lost(const link::SensorLink& link) {
    CycleResult result;
    result.failure = link.LastFailure();
    if (link.QuitRequested()) {
        result.outcome = CycleOutcome::Quit;
        return result;
    }
    result.outcome = CycleOutcome::Failed;
    sink_.Event(now_(), plant::LinkEvent::LinkLost, LinkLostMessage(link));
    return result;
}

std::string LinkLostMessage(const link::SensorLink& link) {
    std::string lost = "link lost: " + link.Status().str();
    const link::LinkFailure& failure = link.LastFailure();
    if (failure.cause != link::FailureCause::None) {
        lost += " (" + link::DescribeFailureOfOrder(failure) + ")";
    }
    return lost;
}

} // namespace korvo::cycle
