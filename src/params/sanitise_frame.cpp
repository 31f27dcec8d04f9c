/*
 * Brings a frame's values into the ranges the parameter pages can show: each checked field above
 * its limit is set to a fixed replacement. Common fields are checked first, then the MASTER and
 * SLAVE blocks under the same rules.
 */
#include "params/sanitise_frame.h"

namespace korvo::params {
namespace {

void ReplaceAbove(ParameterFrame& frame, CommonField field, std::uint32_t limit,
                  std::uint32_t replacement) {
    // The test is strictly greater, so a value equal to the limit stays: Power 1000 is kept, 1001
    // becomes 500.
    if (frame.Get(field) > limit) {
        frame.Set(field, replacement);
    }
}

void ReplaceAbove(ParameterFrame& frame, Sensor sensor, SensorField field, std::uint32_t limit,
                  std::uint32_t replacement) {
    if (frame.Get(sensor, field) > limit) {
        frame.Set(sensor, field, replacement);
    }
}

void SanitiseSensorBlock(ParameterFrame& frame, Sensor sensor) {
    ReplaceAbove(frame, sensor, SensorField::Power, 1000, 500);
    ReplaceAbove(frame, sensor, SensorField::VideoThdMode, 1, 0);
    ReplaceAbove(frame, sensor, SensorField::VideoThdFix, 255, 128);
    ReplaceAbove(frame, sensor, SensorField::TeachValuePix, kPixelCount, kPixelCount / 2);
    ReplaceAbove(frame, sensor, SensorField::EvalBeginPix, kPixelCount, 1);
    ReplaceAbove(frame, sensor, SensorField::EvalEndPix, kPixelCount, kPixelCount);
    ReplaceAbove(frame, sensor, SensorField::OperationMode, 1, 0);
}

} // namespace

// Each replacement lies within its own limit, so running this twice changes nothing more than
// running it once.
void SanitiseFrame(ParameterFrame& frame) {
    ReplaceAbove(frame, CommonField::EvalMode, 5, 1);
    ReplaceAbove(frame, CommonField::TriggerMode, 5, 0);
    ReplaceAbove(frame, CommonField::AnalogOutMode, 4, 0);
    ReplaceAbove(frame, CommonField::AnalogOutZoom, 7, 0);
    ReplaceAbove(frame, CommonField::HardwareMode, 4, 1);
    ReplaceAbove(frame, CommonField::Average, 32768, 1);
    ReplaceAbove(frame, CommonField::Polarity, 1, 1);
    ReplaceAbove(frame, CommonField::MeasurementMode, 1, 1);
    SanitiseSensorBlock(frame, Sensor::Master);
    SanitiseSensorBlock(frame, Sensor::Slave);
}

} // namespace korvo::params
