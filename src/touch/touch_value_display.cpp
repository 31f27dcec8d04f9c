/*
 * Builds the touch value display for one cycle. ShowTouchValues first picks the result by
 * analogue-out mode and writes it back into the set, then converts the numbers to millimetres,
 * sets the tolerance colour and lamps, the band half widths and both position graphs, and ends
 * with the teach band, which reads the graphs' cursors and the band widths. LinePixelCount,
 * LampsFor and TouchBandScale are the shared pieces the rest of the touch layout calls too.
 */
#include "touch/touch_value_display.h"

#include "measure/cursor_words.h"
#include "measure/signal_bars.h"

namespace korvo::touch {
namespace {

using params::CommonField;

// The 64-bit parameter takes both the signed and the unsigned micrometre fields without loss; e.g.
// -1500 gives -1.5.
double Mm(std::int64_t um) {
    return static_cast<double>(um) / 1000.0;
}

void FillNumbers(const TouchResultSet& set, const params::ParameterFrame& frame,
                 const measure::MeasurementFrame& meas, TouchValueView& v) {
    v.selectedMm = Mm(set.evaluatedUm);
    v.setpointMm = Mm(frame.Get(CommonField::SetpointUm));
    v.tolerancePlusMm = Mm(frame.Get(CommonField::UpperToleranceUm));
    v.toleranceMinusMm = Mm(frame.Get(CommonField::LowerToleranceUm));
    v.altResult1Mm = Mm(set.altResult1Um);
    v.altResult2Mm = Mm(set.altResult2Um);
    v.sensorValue1Mm = Mm(set.sensorValue1Um);
    v.sensorValue2Mm = Mm(set.sensorValue2Um);
    // The three words are read from the frame directly, not from the result set.
    v.word1 = meas.MasterPos();
    v.word2 = meas.SlavePos();
    v.word3 = meas.CombinedPos();
}

TouchPositionGraph PositionGraph(std::uint16_t pos, std::uint16_t clamped, std::uint16_t state,
                                 std::uint16_t width, std::uint16_t pixelCount) {
    TouchPositionGraph g;
    // The cursor stands at the clamped position while the bars get the unclamped one.
    g.cursor = {static_cast<double>(clamped), measure::kPositionCursorY};
    g.bars = measure::SignalStateBars({.status = state, .pos = pos, .width = width},
                                      measure::SignalBarRule::Touch, pixelCount);
    return g;
}

void DrawBand(const TouchResultSet& set, const params::ParameterFrame& frame,
              const measure::MeasurementFrame& meas, TouchValueView& v) {
    measure::TeachBandInputs in = measure::TeachBandFrameInputs(frame);
    in.masterPos = set.masterPos;
    in.slavePos = set.slavePos;
    in.masterStatus = set.masterState;
    in.slaveStatus = set.slaveState;
    in.combinedPos = meas.CombinedPos();
    // The mids are the cursors' clamped positions; the casts are exact since they started as
    // 16-bit values.
    in.masterMid = static_cast<std::uint16_t>(v.master.cursor.x);
    in.slaveMid = static_cast<std::uint16_t>(v.slave.cursor.x);
    in.bandPx = v.bandPx;
    // Beyond DIFF the touch graphs show no band and leave their setpoint marker alone.
    in.markDiameter = false;
    measure::TeachBandView band = measure::DrawTeachBand(in);
    v.master.setpointMarker = band.master;
    v.master.bands = std::move(band.masterBands);
    v.slave.setpointMarker = band.slave;
    v.slave.bands = std::move(band.slaveBands);
}

} // namespace

std::uint16_t LinePixelCount(std::int16_t reported) {
    // Zero or a negative 16-bit report falls back to the position scale.
    return reported > 0 ? static_cast<std::uint16_t>(reported)
                        : static_cast<std::uint16_t>(params::kPixelCount);
}

ToleranceLamps LampsFor(std::int32_t valueUm, const measure::EvalContext& ctx) {
    // Inside breaks to the return below, so any value neither above nor below lights only the ok
    // lamp.
    switch (measure::ToleranceSideOf(valueUm, ctx)) {
    case measure::ToleranceSide::Above:
        return {.high = true};
    case measure::ToleranceSide::Below:
        return {.low = true};
    case measure::ToleranceSide::Inside:
        break;
    }
    return {.ok = true};
}

measure::BandScale TouchBandScale(const params::ParameterFrame& frame,
                                  const measure::EvalContext& ctx, std::uint16_t pixelCount) {
    const std::uint32_t mode = frame.Get(CommonField::EvalMode);
    // Modes 3 and 4 scale the plus side by the MASTER range and the minus side by the SLAVE range.
    if (mode == 3 || mode == 4) {
        return {ctx.CenterMasterRangeUm, ctx.CenterSlaveRangeUm, pixelCount};
    }
    return {ctx.EvalRangeUm, ctx.EvalRangeUm, pixelCount};
}

TouchValueView ShowTouchValues(TouchResultSet& set, const params::ParameterFrame& frame,
                               const measure::MeasurementFrame& meas,
                               const measure::EvalContext& ctx, std::uint16_t pixelCount) {
    TouchValueView v;
    // Must run first: every later step reads the selected value from set.evaluatedUm.
    v.selectedUm = SelectResult(set, frame.Get(CommonField::AnalogOutMode));
    FillNumbers(set, frame, meas, v);
    v.resultColour = measure::ToleranceLampColour(set.evaluatedUm, ctx);
    v.lamps = LampsFor(set.evaluatedUm, ctx);
    // The band widths may stay empty when there is no range to scale by.
    v.bandPx = measure::ComputeBandHalfWidths(frame, TouchBandScale(frame, ctx, pixelCount),
                                              meas.HwToleranceWord());
    v.master = PositionGraph(set.masterPos, measure::ClampToLine(set.masterPos, pixelCount),
                             set.masterState, set.masterWidth, pixelCount);
    v.slave = PositionGraph(set.slavePos, measure::ClampToLine(set.slavePos, pixelCount),
                            set.slaveState, set.slaveWidth, pixelCount);
    // Last, because the band reads both cursors and bandPx set above.
    DrawBand(set, frame, meas, v);
    return v;
}

} // namespace korvo::touch
