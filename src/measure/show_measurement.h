#pragma once
// One transfer cycle's evaluation display: numbers, tolerance lamp and both evaluation graphs,
// as plain values the main window writes into its controls.
#include "measure/cursor_words.h"
#include "measure/eval_context.h"
#include "measure/measurement_frame.h"
#include "measure/plot_types.h"
#include "measure/teach_band.h"
#include "params/parameter_frame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvo::measure {

inline constexpr double kEvalGraphXMin = 0.0;
inline constexpr double kEvalGraphXMax = params::kPixelCount;
// Cursors and rectangles are placed between 0 and 1; nothing else sets the vertical axis.
inline constexpr double kEvalGraphYMin = 0.0;
inline constexpr double kEvalGraphYMax = 1.0;
inline constexpr double kPositionCursorY = 0.75;

struct EvalGraphView {
    PlotPoint cursor1;
    PlotPoint cursor2;
    std::vector<PlotRect> signalBars; // drawn first
    TeachMarker teachMarker;          // cursor 3
    std::vector<PlotRect> teachBands; // drawn over the bars
};

struct MeasurementView {
    // Numeric displays; millimetre fields are the micrometre values / 1000.0.
    std::uint16_t masterPos = 0;
    std::uint16_t slavePos = 0;
    std::uint16_t combinedPos = 0; // as received, before a CENTER/DIFF limit is stored
    std::uint16_t masterState = 0; // signal state words
    std::uint16_t slaveState = 0;
    double mainValueMm = 0.0;
    double value28Mm = 0.0;
    double value32Mm = 0.0;
    double upperToleranceMm = 0.0;
    double lowerToleranceMm = 0.0;
    double holdValueAMm = 0.0;
    double holdValueBMm = 0.0;
    // Threshold in use, shown on the MASTER and SLAVE pages.
    std::uint16_t masterThresholdPercent = 0;
    std::uint16_t slaveThresholdPercent = 0;
    // Text colour of the main value and the combined position.
    Colour lampColour = kDarkGreen;

    CursorWords cursors;
    std::optional<BandHalfWidths> bandPx;
    EvalGraphView master;
    EvalGraphView slave;
};

// The value the analogue output follows: hold value A in mode 1, hold value B in mode 2, the
// evaluated value in every other mode.
std::int32_t AnalogOutValueUm(std::uint32_t analogOutMode, std::int32_t measValueUm,
                              std::int32_t holdValueAUm, std::int32_t holdValueBUm);

// Replaces the main value by the selected hold value when the analogue output asks for it.
// Written into the frame, so the lamp, the strip chart and the recorder see the same value.
void ApplyAnalogOutValue(std::uint32_t analogOutMode, MeasurementFrame& meas);

enum class ToleranceSide { Below, Inside, Above };

// Out of tolerance strictly beyond a limit (signed); a value on a limit is in tolerance.
ToleranceSide ToleranceSideOf(std::int32_t valueUm, const EvalContext& ctx);
Colour ToleranceLampColour(std::int32_t valueUm, const EvalContext& ctx);

// The part of the teach-band inputs that the parameter frame gives: mode, setpoint mode and
// both teach points.
TeachBandInputs TeachBandFrameInputs(const params::ParameterFrame& frame);

// Evaluates the received frame against the context of the previous limits update. Writes the
// main-value replacement and, in CENTER and DIFF, the lowered combined position into meas.
MeasurementView ShowMeasurement(const params::ParameterFrame& frame, MeasurementFrame& meas,
                                const EvalContext& ctx);

} // namespace korvo::measure
