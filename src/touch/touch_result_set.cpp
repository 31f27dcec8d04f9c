/*
 * Copies one cycle's values from the measurement frame into a flat result set, lets the
 * analogue-out mode replace its evaluated result, and packs the set into a strip-chart sample.
 * SelectResult changes the set, so a sample taken after it records the selected value.
 */
#include "touch/touch_result_set.h"

#include "measure/show_measurement.h"
#include "measure/signal_bars.h"

namespace korvo::touch {

TouchResultSet FillTouchResultSet(const measure::MeasurementFrame& meas) {
    // Both widths come from ShadowWidth of the two edges the sensor reports.
    return {
        .evaluatedUm = meas.MeasValueUm(),
        .altResult1Um = meas.HoldValueAUm(),
        .altResult2Um = meas.HoldValueBUm(),
        .sensorValue1Um = meas.Value28Um(),
        .sensorValue2Um = meas.Value32Um(),
        .masterPos = meas.MasterPos(),
        .slavePos = meas.SlavePos(),
        .masterState = meas.MasterStatus(),
        .slaveState = meas.SlaveStatus(),
        .masterWidth = measure::ShadowWidth(meas.MasterEdge1(), meas.MasterEdge2()),
        .slaveWidth = measure::ShadowWidth(meas.SlaveEdge1(), meas.SlaveEdge2()),
    };
}

std::int32_t SelectResult(TouchResultSet& set, std::uint32_t analogOutMode) {
    // Overwrites evaluatedUm in place, so a second call starts from the already selected value.
    set.evaluatedUm = measure::AnalogOutValueUm(analogOutMode, set.evaluatedUm, set.altResult1Um,
                                                set.altResult2Um);
    return set.evaluatedUm;
}

measure::ChartSample ChartSampleOf(const TouchResultSet& set, std::uint32_t analogOutMode) {
    // Positional initialisation: the order must match ChartSample's members.
    return {analogOutMode,    set.evaluatedUm, set.altResult1Um,
            set.altResult2Um, set.masterPos,   set.slavePos};
}

} // namespace korvo::touch
