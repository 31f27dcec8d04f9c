/*
 * Builds the cycle step that a transfer loop runs, from the state's frame, master and slave sensor
 * records, measurement, limits and strip chart, with the context's publishing and the wall clock
 * in milliseconds since the epoch.
 */
#include "app/handlers/transfer_cycle.h"

#include "app/app_context.h"

#include <QDateTime>

namespace korvo::app {

cycle::MeasurementCycle TransferCycle(AppContext& context) {
    AppState& s = context.state;
    // The chart fields point into the app state, so the returned step must not outlive the
    // context.
    const cycle::CycleState state{.frame = s.frame,
                                  .masterRecord = s.sensors[params::Sensor::Master].record,
                                  .slaveRecord = s.sensors[params::Sensor::Slave].record,
                                  .measurement = s.measurement,
                                  .eval = s.eval,
                                  .chart = &s.chartHistory,
                                  .chartTimes = &s.chartTimes};
    return cycle::MeasurementCycle(state, context.publishing,
                                   [] { return QDateTime::currentMSecsSinceEpoch(); });
}

} // namespace korvo::app
