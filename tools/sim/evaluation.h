#pragma once
// The sensor pair's own evaluation: turns two line readings into the measured value of the
// current evaluation mode, in micrometres, using each sensor's calibration slope.
//
// With u = position x SlopeQ14 / 16384 per sensor, T its TeachValueUm, R its RangeUm and S the
// setpoint, the value is (ABSOLUTE / RELATIVE setpoint mode):
//   SLAVE   uS                       / S + (uS - TS)
//   MASTER  uM                       / S + (uM - TM)
//   WIDTH   (RM - uM) + (RS - uS)    / S - (uM - TM) - (uS - TS)
//   CENTER  S + ((uS - TS) - (uM - TM)) / 2 in both modes
//   DIFF    (uS - TS) - (uM - TM)    / S + (uS - TS) - (uM - TM)
//   DIAM    mean shadow width D      / S + (D - D at the last teach)
// which keeps every value inside the chart range the panel derives for that mode.
#include "calib/calibration_record.h"
#include "measure/measurement_frame.h"
#include "params/parameter_frame.h"
#include "sim/line_reading.h"

#include <cstdint>

namespace korvo::sim {

struct PairReading {
    LineReading master;
    LineReading slave;
};

struct EvalInputs {
    const params::ParameterFrame& ram;
    const calib::CalibrationRecord& masterRecord;
    const calib::CalibrationRecord& slaveRecord;
    std::int64_t taughtDiameterUm;
};

// Integer arithmetic as the firmware does it: (position x SlopeQ14) >> 14.
std::int64_t PositionToUm(std::uint32_t position, const calib::CalibrationRecord& record);

// Mean of both shadow widths, in micrometres.
std::int64_t DiameterUm(const PairReading& reading, const EvalInputs& in);

std::int32_t EvaluateValueUm(const PairReading& reading, const EvalInputs& in);

// The frame's upper tolerance in 1/2048 of the mode's range (doubled where the panel halves it).
std::uint16_t HardwareToleranceWord(const EvalInputs& in);

struct HoldValues {
    std::int32_t maxUm = 0; // HoldValueAUm: peak since the last output reset
    std::int32_t minUm = 0; // HoldValueBUm: valley since the last output reset
};

measure::MeasurementFrame BuildMeasurementFrame(const PairReading& reading, std::int32_t valueUm,
                                                const EvalInputs& in, const HoldValues& holds);

} // namespace korvo::sim
