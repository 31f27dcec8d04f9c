/*
 * E.g. reference 50.0 with sensor values 20.0 and 25.0 gives 5.0; a sum above the reference gives
 * 0.0.
 */
#include "touch/offset.h"

#include <algorithm>

namespace korvo::touch {

double CalculateOffset(double reference, double sensorValue1, double sensorValue2) {
    return std::max(0.0, reference - (sensorValue1 + sensorValue2));
}

} // namespace korvo::touch
