#pragma once
// The numbers of one measurement cycle on the main window: measured value with its tolerance
// colour, tolerances, hold values, positions, signal states and the two sensor values, and the
// threshold in use on the sensor pages.
#include "measure/show_measurement.h"

namespace korvo::app {

struct AppContext;

// Millimetre places of the measured-value display: the fine-resolution models ask for three.
inline constexpr int kResultDecimals = 2;
inline constexpr int kFineResultDecimals = 3;
// Every other millimetre display shows whole micrometres.
inline constexpr int kMillimetreDecimals = 3;

// The numbers and the lamp of a cycle on the main window's displays.
void ShowMeasurementValues(AppContext& context, const measure::MeasurementView& view);

// One cycle's evaluation for the main window: numbers, lamp and both evaluation graphs, stored
// for the window's next push; the teach markers keep what the cycle says of them.
void StoreMeasurement(AppContext& context, measure::MeasurementView view);

} // namespace korvo::app
