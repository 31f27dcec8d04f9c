#pragma once
// The mechanical offset of the sensor pair against a known reference, in millimetres.

namespace korvo::touch {

// Reference minus the sum of both sensor values; an offset below zero is 0.0.
double CalculateOffset(double reference, double sensorValue1, double sensorValue2);

} // namespace korvo::touch
