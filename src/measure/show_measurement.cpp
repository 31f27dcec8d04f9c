/*
 * Builds a MeasurementView from the parameter frame, the received measurement frame and the limit
 * context, and writes two results back into the measurement frame. ShowMeasurement runs its steps
 * in a fixed order. It copies the raw positions and states first, then swaps in the analogue-out
 * value, from which it fills the numbers and the lamp. Next it computes band half widths and
 * cursor words, and only then places cursors, bars and teach bands, which read those view fields.
 * A combined-position limit from the teach band is stored into meas last.
 */
#include "measure/show_measurement.h"

#include "measure/band_widths.h"
#include "measure/signal_bars.h"

#include <utility>

namespace korvo::measure {

using params::CommonField;
using params::Sensor;
using params::SensorField;

std::int32_t AnalogOutValueUm(std::uint32_t analogOutMode, std::int32_t measValueUm,
                              std::int32_t holdValueAUm, std::int32_t holdValueBUm) {
    // Modes 0 and 3 and any value above 2 give the evaluated value unchanged.
    switch (analogOutMode) {
    case 1:
        return holdValueAUm;
    case 2:
        return holdValueBUm;
    default:
        return measValueUm;
    }
}

void ApplyAnalogOutValue(std::uint32_t analogOutMode, MeasurementFrame& meas) {
    meas.SetMeasValueUm(AnalogOutValueUm(analogOutMode, meas.MeasValueUm(), meas.HoldValueAUm(),
                                         meas.HoldValueBUm()));
}

ToleranceSide ToleranceSideOf(std::int32_t valueUm, const EvalContext& ctx) {
    // The upper limit is tested first: with inverted limits, say upper 100 and lower 200, a value
    // of 150 reads Above.
    if (valueUm > ctx.UpperLimitUm) {
        return ToleranceSide::Above;
    }
    if (valueUm < ctx.LowerLimitUm) {
        return ToleranceSide::Below;
    }
    return ToleranceSide::Inside;
}

Colour ToleranceLampColour(std::int32_t valueUm, const EvalContext& ctx) {
    return ToleranceSideOf(valueUm, ctx) == ToleranceSide::Inside ? kDarkGreen : kRed;
}

namespace {

// Takes 64 bits so differences the caller widens arrive intact; 1234 µm gives 1.234.
double Mm(std::int64_t um) {
    return static_cast<double>(um) / 1000.0;
}

std::uint16_t ThresholdInUse(const params::ParameterFrame& frame, Sensor sensor) {
    // VideoThdMode 0 selects the fixed threshold; any other mode shows the automatic one.
    const bool fix = frame.Get(sensor, SensorField::VideoThdMode) == 0;
    return static_cast<std::uint16_t>(
        frame.Get(sensor, fix ? SensorField::VideoThdFix : SensorField::VideoThdAuto));
}

void ShowNumbers(const params::ParameterFrame& frame, const MeasurementFrame& meas,
                 const EvalContext& ctx, MeasurementView& v) {
    v.mainValueMm = Mm(meas.MeasValueUm());
    v.value28Mm = Mm(meas.Value28Um());
    v.value32Mm = Mm(meas.Value32Um());
    // Both differences are formed in 64 bits; reference 20 µm with upper 50 and lower -10 shows
    // 0.030 mm each way.
    v.upperToleranceMm = Mm(std::int64_t{ctx.UpperLimitUm} - ctx.ReferenceUm);
    v.lowerToleranceMm = Mm(std::int64_t{ctx.ReferenceUm} - ctx.LowerLimitUm);
    v.holdValueAMm = Mm(meas.HoldValueAUm());
    v.holdValueBMm = Mm(meas.HoldValueBUm());
    v.masterThresholdPercent = ThresholdInUse(frame, Sensor::Master);
    v.slaveThresholdPercent = ThresholdInUse(frame, Sensor::Slave);
}

void PlaceCursorsAndBars(const MeasurementFrame& meas, MeasurementView& v) {
    // Reads v.cursors, so ComputeCursorWords must already have filled them.
    const CursorWords& c = v.cursors;
    v.master.cursor1 = {static_cast<double>(c.MasterCursor1), kPositionCursorY};
    v.master.cursor2 = {static_cast<double>(c.MasterCursor2), kPositionCursorY};
    v.slave.cursor1 = {static_cast<double>(c.SlaveCursor1), kPositionCursorY};
    v.slave.cursor2 = {static_cast<double>(c.SlaveCursor2), kPositionCursorY};
    v.master.signalBars = SignalStateBars(
        {meas.MasterStatus(), meas.MasterPos(), meas.MasterEdge1(), meas.MasterEdge2()});
    v.slave.signalBars = SignalStateBars(
        {meas.SlaveStatus(), meas.SlavePos(), meas.SlaveEdge1(), meas.SlaveEdge2()});
}

TeachBandInputs BandInputs(const params::ParameterFrame& frame, const MeasurementFrame& meas,
                           const MeasurementView& v) {
    // Reads the cursor midpoints and band widths from the view, so it runs only after both are
    // computed.
    TeachBandInputs in = TeachBandFrameInputs(frame);
    in.masterPos = meas.MasterPos();
    in.slavePos = meas.SlavePos();
    in.masterStatus = meas.MasterStatus();
    in.slaveStatus = meas.SlaveStatus();
    in.combinedPos = meas.CombinedPos();
    in.masterMid = v.cursors.MasterMid;
    in.slaveMid = v.cursors.SlaveMid;
    in.bandPx = v.bandPx;
    return in;
}

} // namespace

TeachBandInputs TeachBandFrameInputs(const params::ParameterFrame& frame) {
    TeachBandInputs in;
    in.evalMode = frame.Get(CommonField::EvalMode);
    in.relative = frame.Get(CommonField::MeasurementMode) == 1;
    in.masterTeachPix =
        static_cast<std::uint16_t>(frame.Get(Sensor::Master, SensorField::TeachValuePix));
    in.slaveTeachPix =
        static_cast<std::uint16_t>(frame.Get(Sensor::Slave, SensorField::TeachValuePix));
    return in;
}

MeasurementView ShowMeasurement(const params::ParameterFrame& frame, MeasurementFrame& meas,
                                const EvalContext& ctx) {
    MeasurementView v;
    v.masterPos = meas.MasterPos();
    v.slavePos = meas.SlavePos();
    v.combinedPos = meas.CombinedPos();
    v.masterState = meas.MasterStatus();
    v.slaveState = meas.SlaveStatus();

    // Must precede ShowNumbers and the lamp, which read the replaced main value back from meas.
    ApplyAnalogOutValue(frame.Get(CommonField::AnalogOutMode), meas);
    ShowNumbers(frame, meas, ctx, v);
    v.lampColour = ToleranceLampColour(meas.MeasValueUm(), ctx);

    v.bandPx = ComputeBandHalfWidths(frame, ctx.EvalRangeUm, meas.HwToleranceWord());
    v.cursors = ComputeCursorWords(frame.Get(CommonField::EvalMode), meas);
    PlaceCursorsAndBars(meas, v);

    TeachBandView band = DrawTeachBand(BandInputs(frame, meas, v));
    // The view keeps the received combined position; only meas carries the limit on to later users
    // of the frame.
    if (band.combinedPosLimit) {
        meas.SetCombinedPos(*band.combinedPosLimit);
    }
    v.master.teachMarker = band.master;
    v.master.teachBands = std::move(band.masterBands);
    v.slave.teachMarker = band.slave;
    v.slave.teachBands = std::move(band.slaveBands);
    return v;
}

} // namespace korvo::measure
