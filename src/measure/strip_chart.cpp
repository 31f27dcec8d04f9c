/*
 * Feeds the strip chart one point per cycle and reads it back as a view. AppendChartSample first
 * updates the limits in ctx for the frame and tolerance word, then pushes a point built by
 * MakeChartPoint into the history. The UpdateStripChart overloads add ViewStripChart to that.
 * DrawStripChart pushes without updating the limits, so its ctx must already be current.
 * ViewStripChart copies every trace out of the history and takes its axis from StripChartAxis,
 * which chooses a pixel, zoomed or full millimetre scale.
 */
#include "measure/strip_chart.h"

#include "measure/saturate.h"

namespace korvo::measure {

using params::CommonField;

namespace {

// Indexed by trace number as ViewStripChart walks the traces.
constexpr std::array<Colour, kChartTraces> kTraceColours{kBlack,     kRed,       kRed, kDarkGreen,
                                                         kDarkGreen, kDarkGreen, kBlue};
// Traces from this index on are visible only in pixel view, those below it only in millimetre
// view.
constexpr std::size_t kFirstPositionTrace = 5;
constexpr std::string_view kPixelAxisLabel = "Meas.-Value / [pixel]";
constexpr std::string_view kMmAxisLabel = "Meas.-Value / [mm]";

double Mm(std::int64_t um) {
    return static_cast<double>(um) / 1000.0;
}

} // namespace

ChartSample SampleOf(const params::ParameterFrame& frame, const MeasurementFrame& meas) {
    return {frame.Get(CommonField::AnalogOutMode),
            meas.MeasValueUm(),
            meas.HoldValueAUm(),
            meas.HoldValueBUm(),
            meas.MasterPos(),
            meas.SlavePos()};
}

std::int32_t SelectedValueUm(const ChartSample& sample, std::int32_t chartMaxMm) {
    // Modes 2 and 3 follow hold value B, except that a value equal to chartMaxMm - 1 plots as 1:
    // with chartMaxMm 10, a hold value B of 9 gives 1. Widening to 64 bits keeps the subtraction
    // from overflowing.
    switch (sample.analogOutMode) {
    case 1:
        return sample.holdValueAUm;
    case 2:
    case 3:
        if (std::int64_t{sample.holdValueBUm} == std::int64_t{chartMaxMm} - 1) {
            return 1;
        }
        return sample.holdValueBUm;
    default:
        return sample.measValueUm;
    }
}

ZoomRangeUm ComputeZoomRange(const EvalContext& ctx, std::int32_t valueUm) {
    // The zoom scale d is the wider tolerance; all sums run in 64 bits and saturate back, so 4 × d
    // cannot wrap.
    const std::int64_t s = ctx.ReferenceUm;
    const std::int64_t du = ctx.UpperLimitUm - s;
    const std::int64_t dl = s - ctx.LowerLimitUm;
    const bool upperWider = du > dl;
    const std::int64_t d = upperWider ? du : dl;
    const std::int64_t v = valueUm;

    if (d <= 0) {
        // Limits that enclose no band (both tolerances 0, or inverted by a sensor word) give
        // no scale to zoom by; the chart's full range keeps the axis open.
        return {SaturateToI32(std::int64_t{ctx.ChartMinMm} * 1000),
                SaturateToI32(std::int64_t{ctx.ChartMaxMm} * 1000)};
    }
    // Setpoint 1000 with limits 980 and 1050 gives d 50 and a wider upper side, and value 1080
    // lies inside 900 to 1100, which is returned. Value 1250 passes top 1200, so top becomes
    // ChartMaxMm × 1000. With limits 950 and 1020 instead, d is still 50 but top becomes 1250.
    if (v <= s + 2 * d && v >= s - 2 * d) {
        return {SaturateToI32(s - 2 * d), SaturateToI32(s + 2 * d)};
    }
    std::int64_t top = s + 4 * d;
    std::int64_t bottom = s - 4 * d;
    if (top < v) {
        top = upperWider ? std::int64_t{ctx.ChartMaxMm} * 1000 : top + d;
    }
    if (bottom > v) {
        bottom = upperWider ? std::int64_t{ctx.ChartMinMm} * 1000 : bottom - d;
    }
    return {SaturateToI32(bottom), SaturateToI32(top)};
}

ChartPoint MakeChartPoint(const ChartSample& sample, const EvalContext& ctx) {
    // Millimetre traces are µm / 1000; positions stay pixel counts.
    return {Mm(ctx.ReferenceUm),
            Mm(sample.measValueUm),
            Mm(SelectedValueUm(sample, ctx.ChartMaxMm)),
            Mm(ctx.UpperLimitUm),
            Mm(ctx.LowerLimitUm),
            static_cast<double>(sample.masterPos),
            static_cast<double>(sample.slavePos)};
}

ChartAxis StripChartAxis(const EvalContext& ctx, std::int32_t valueUm,
                         const ChartViewSettings& settings) {
    // Pixel view ignores ctx and the value and asks for no decimals.
    if (settings.pixelView) {
        return {0.0, static_cast<double>(params::kPixelCount), kPixelAxisLabel, 0};
    }
    if (settings.zoom) {
        const ZoomRangeUm zoom = ComputeZoomRange(ctx, valueUm);
        return {Mm(zoom.bottomUm), Mm(zoom.topUm), kMmAxisLabel, settings.mmAxisDecimals};
    }
    return {static_cast<double>(ctx.ChartMinMm), static_cast<double>(ctx.ChartMaxMm), kMmAxisLabel,
            settings.mmAxisDecimals};
}

ChartAxis AxisAfterFrameShown(const EvalContext& ctx, const ChartViewSettings& settings) {
    if (settings.pixelView) {
        // The pixel axis ignores the value, so 0 is passed.
        return StripChartAxis(ctx, 0, settings);
    }
    // Starts at 0, not at ChartMinMm, and ignores the zoom.
    return {0.0, static_cast<double>(ctx.ChartMaxMm), kMmAxisLabel, settings.mmAxisDecimals};
}

StripChartView ViewStripChart(const ChartHistory& history, const EvalContext& ctx,
                              std::int32_t valueUm, const ChartViewSettings& settings) {
    StripChartView view;
    view.axis = StripChartAxis(ctx, valueUm, settings);
    for (std::size_t t = 0; t < kChartTraces; ++t) {
        ChartTraceView& trace = view.traces[t];
        trace.colour = kTraceColours[t];
        trace.visible = settings.pixelView == (t >= kFirstPositionTrace);
        trace.values.reserve(kChartPoints);
        // Each trace is filled with exactly kChartPoints values from the history.
        for (std::size_t p = 0; p < kChartPoints; ++p) {
            trace.values.push_back(history.At(p, t));
        }
    }
    return view;
}

StripChartView DrawStripChart(ChartHistory& history, const ChartSample& sample,
                              const EvalContext& ctx, const ChartViewSettings& settings) {
    history.Push(MakeChartPoint(sample, ctx));
    // The zoom centres on the measured value, not on the selected trace-3 value.
    return ViewStripChart(history, ctx, sample.measValueUm, settings);
}

StripChartView UpdateStripChart(EvalContext& ctx, ChartHistory& history,
                                const params::ParameterFrame& frame, const MeasurementFrame& meas,
                                const calib::CalibrationRecord& master,
                                const calib::CalibrationRecord& slave,
                                const ChartViewSettings& settings) {
    // The tolerance word comes from the measurement frame itself.
    return UpdateStripChart(ctx, history, frame, SampleOf(frame, meas), meas.HwToleranceWord(),
                            master, slave, settings);
}

StripChartView UpdateStripChart(EvalContext& ctx, ChartHistory& history,
                                const params::ParameterFrame& frame, const ChartSample& sample,
                                std::uint16_t hwToleranceWord,
                                const calib::CalibrationRecord& master,
                                const calib::CalibrationRecord& slave,
                                const ChartViewSettings& settings) {
    AppendChartSample(ctx, history, frame, sample, hwToleranceWord, master, slave);
    return ViewStripChart(history, ctx, sample.measValueUm, settings);
}

void AppendChartSample(EvalContext& ctx, ChartHistory& history, const params::ParameterFrame& frame,
                       const ChartSample& sample, std::uint16_t hwToleranceWord,
                       const calib::CalibrationRecord& master,
                       const calib::CalibrationRecord& slave) {
    // Limits are updated before the push, so the new point carries this frame's limits and the
    // axis uses them too.
    UpdateLimits(ctx, frame.Get(CommonField::EvalMode), frame, hwToleranceWord, master, slave);
    history.Push(MakeChartPoint(sample, ctx));
}

} // namespace korvo::measure
