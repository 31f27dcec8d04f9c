#pragma once
// One cycle of the touch layout's value display as plain values: the selected result and the
// other numbers in millimetres, the tolerance colour and lamps, and the two small position
// graphs with one cursor, the signal bars and the teach band each. The rules are those of the
// main window's evaluation where they are the same; where the touch layout differs it passes
// its own line length, its one-cursor graphs and its tolerance ranges to the same code.
#include "measure/band_widths.h"
#include "measure/eval_context.h"
#include "measure/measurement_frame.h"
#include "measure/plot_types.h"
#include "measure/show_measurement.h"
#include "measure/teach_band.h"
#include "params/parameter_frame.h"
#include "touch/touch_result_set.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvo::touch {

// The line length the touch graphs use: the pixel count the sensor reported, or the position
// scale while none was reported.
std::uint16_t LinePixelCount(std::int16_t reported);

struct ToleranceLamps {
    bool high = false;
    bool ok = false;
    bool low = false;
    friend bool operator==(const ToleranceLamps&, const ToleranceLamps&) = default;
};

// A value on a limit is in tolerance (signed comparison, as the main window's colour).
ToleranceLamps LampsFor(std::int32_t valueUm, const measure::EvalContext& ctx);

// The ranges the touch bands scale their tolerances by: in CENTER and DIFF the plus side by the
// MASTER range and the minus side by the SLAVE range, in every other mode both by the range of
// the mode. Both widths are in pixels of a line of pixelCount positions.
measure::BandScale TouchBandScale(const params::ParameterFrame& frame,
                                  const measure::EvalContext& ctx, std::uint16_t pixelCount);

struct TouchPositionGraph {
    measure::PlotPoint cursor;           // cursor 1: the clamped position
    std::vector<measure::PlotRect> bars; // drawn first
    measure::TeachMarker setpointMarker; // cursor 2
    std::vector<measure::PlotRect> bands;
};

struct TouchValueView {
    std::int32_t selectedUm = 0;
    double selectedMm = 0.0;
    double setpointMm = 0.0;
    double tolerancePlusMm = 0.0;
    double toleranceMinusMm = 0.0;
    double altResult1Mm = 0.0;
    double altResult2Mm = 0.0;
    double sensorValue1Mm = 0.0;
    double sensorValue2Mm = 0.0;
    // The first three words of the measurement frame, as the main window shows them.
    std::uint16_t word1 = 0;
    std::uint16_t word2 = 0;
    std::uint16_t word3 = 0;
    measure::Colour resultColour = measure::kDarkGreen;
    ToleranceLamps lamps;
    std::optional<measure::BandHalfWidths> bandPx; // no band without a range to scale by
    TouchPositionGraph master;
    TouchPositionGraph slave;
};

// Stores the selected result in set as its evaluated result. meas gives the three words, the
// combined position of the CENTER/DIFF marker and the sensor's tolerance word.
TouchValueView ShowTouchValues(TouchResultSet& set, const params::ParameterFrame& frame,
                               const measure::MeasurementFrame& meas,
                               const measure::EvalContext& ctx, std::uint16_t pixelCount);

} // namespace korvo::touch
