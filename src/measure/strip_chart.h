#pragma once
// The strip chart of the measurement transfer: one new point per cycle on seven traces,
// drawn either as positions in pixels or as millimetre values with an optional zoom around
// the setpoint.
#include "calib/calibration_record.h"
#include "measure/chart_history.h"
#include "measure/eval_context.h"
#include "measure/measurement_frame.h"
#include "measure/plot_types.h"
#include "params/parameter_frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvo::measure {

inline constexpr std::size_t kChartPointsPerScreen = 101;

// What one cycle contributes; the main window takes it from the measurement frame, the touch
// layout from its own result set.
struct ChartSample {
    std::uint32_t analogOutMode = 0;
    std::int32_t measValueUm = 0;
    std::int32_t holdValueAUm = 0;
    std::int32_t holdValueBUm = 0;
    std::uint16_t masterPos = 0;
    std::uint16_t slavePos = 0;
};

ChartSample SampleOf(const params::ParameterFrame& frame, const MeasurementFrame& meas);

// The output value trace 3 follows, by analogue-out mode.
std::int32_t SelectedValueUm(const ChartSample& sample, std::int32_t chartMaxMm);

struct ZoomRangeUm {
    std::int32_t bottomUm = 0;
    std::int32_t topUm = 0;
    friend bool operator==(const ZoomRangeUm&, const ZoomRangeUm&) = default;
};

// Two tolerance bands either side of the setpoint; a value beyond them opens the view to four
// bands and, if that is still not enough, to the chart's full range (wider upper band) or by
// one more band (wider or equal lower band). Limits without a band between them zoom to the
// chart's full range.
ZoomRangeUm ComputeZoomRange(const EvalContext& ctx, std::int32_t valueUm);

ChartPoint MakeChartPoint(const ChartSample& sample, const EvalContext& ctx);

struct ChartViewSettings {
    bool pixelView = false; // graph-type ring at 0
    bool zoom = false;
    int mmAxisDecimals = 3;
};

struct ChartAxis {
    double min = 0.0;
    double max = 0.0;
    std::string_view label;
    int decimals = 0;
};

struct ChartTraceView {
    Colour colour = 0;
    bool visible = false;
    std::vector<double> values; // kChartPoints values, oldest first
    // The cursors read it off; a line whose value is said elsewhere stays out of the readout.
    bool read = true;
};

struct StripChartView {
    ChartAxis axis;
    std::size_t pointsPerScreen = kChartPointsPerScreen;
    std::array<ChartTraceView, kChartTraces> traces;
    // A whole recording rather than the newest points: the cursors count rows from the first
    // (1, 2, ...) instead of points back from the newest.
    bool rowsFromFirst = false;
};

// The vertical axis the view asks for; the zoom band is laid around valueUm, the newest
// measured value.
ChartAxis StripChartAxis(const EvalContext& ctx, std::int32_t valueUm,
                         const ChartViewSettings& settings);

// A shown frame sets the millimetre axis to 0 .. ChartMaxMm until the next cycle; the pixel
// axis takes nothing from a frame.
ChartAxis AxisAfterFrameShown(const EvalContext& ctx, const ChartViewSettings& settings);

// The chart as the history holds it, without a new point: what an idle chart shows, so that
// its axis and traces are those the graph-type ring and the zoom ask for before any cycle.
StripChartView ViewStripChart(const ChartHistory& history, const EvalContext& ctx,
                              std::int32_t valueUm, const ChartViewSettings& settings);

// Appends the sample to the history and returns the whole chart. The limits in ctx must be
// those of the current frame.
StripChartView DrawStripChart(ChartHistory& history, const ChartSample& sample,
                              const EvalContext& ctx, const ChartViewSettings& settings);

// One cycle of either layout's chart: brings the limits up to date for the frame and the
// sensor's tolerance word, then appends the sample. Drawing is left to the screen's pace.
void AppendChartSample(EvalContext& ctx, ChartHistory& history, const params::ParameterFrame& frame,
                       const ChartSample& sample, std::uint16_t hwToleranceWord,
                       const calib::CalibrationRecord& master,
                       const calib::CalibrationRecord& slave);

// The same cycle, drawn at once.
StripChartView UpdateStripChart(EvalContext& ctx, ChartHistory& history,
                                const params::ParameterFrame& frame, const ChartSample& sample,
                                std::uint16_t hwToleranceWord,
                                const calib::CalibrationRecord& master,
                                const calib::CalibrationRecord& slave,
                                const ChartViewSettings& settings);

// The main window's cycle, sampled from the measurement frame.
StripChartView UpdateStripChart(EvalContext& ctx, ChartHistory& history,
                                const params::ParameterFrame& frame, const MeasurementFrame& meas,
                                const calib::CalibrationRecord& master,
                                const calib::CalibrationRecord& slave,
                                const ChartViewSettings& settings);

} // namespace korvo::measure
