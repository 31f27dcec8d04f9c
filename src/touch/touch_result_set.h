#pragma once
// What every view of the touch layout reads in a cycle, filled once per cycle from the
// measurement frame after the evaluation of the main window has run over it (so the main
// value is already the one the analogue output follows, and a CENTER/DIFF combined position
// is already limited). The same fields feed the main window in the same places:
//
//   evaluated result        MeasValueUm    (bytes 8..11, signed)
//   alternative result 1    HoldValueAUm   (bytes 44..47, signed)
//   alternative result 2    HoldValueBUm   (bytes 48..51, signed)
//   sensor value 1          Value28Um      (bytes 28..31, unsigned)
//   sensor value 2          Value32Um      (bytes 32..35, unsigned)
//   MASTER / SLAVE position MasterPos / SlavePos (bytes 0, 2)
//   MASTER / SLAVE state    MasterStatus / SlaveStatus (bytes 12, 14)
//   MASTER / SLAVE width    MasterEdge2 - MasterEdge1 / SlaveEdge2 - SlaveEdge1 (bytes 52..58):
//                           the shadow between the two edges the sensor reports, in pixels,
//                           which is the gap the main window's state-2 bars leave open; 0 when
//                           the edges are missing or out of order.
#include "measure/measurement_frame.h"
#include "measure/strip_chart.h"
#include "params/parameter_frame.h"

#include <cstdint>

namespace korvo::touch {

struct TouchResultSet {
    std::int32_t evaluatedUm = 0;
    std::int32_t altResult1Um = 0;
    std::int32_t altResult2Um = 0;
    std::uint32_t sensorValue1Um = 0;
    std::uint32_t sensorValue2Um = 0;
    std::uint16_t masterPos = 0;
    std::uint16_t slavePos = 0;
    std::uint16_t masterState = 0;
    std::uint16_t slaveState = 0;
    std::uint16_t masterWidth = 0;
    std::uint16_t slaveWidth = 0;
    friend bool operator==(const TouchResultSet&, const TouchResultSet&) = default;
};

TouchResultSet FillTouchResultSet(const measure::MeasurementFrame& meas);

// The result the touch displays show, by analogue-out mode (the rule of the main window's
// value); it is stored as the evaluated result, so the lamps and the chart use it too.
std::int32_t SelectResult(TouchResultSet& set, std::uint32_t analogOutMode);

// What one cycle adds to the shared strip-chart history.
measure::ChartSample ChartSampleOf(const TouchResultSet& set, std::uint32_t analogOutMode);

} // namespace korvo::touch
