#pragma once
#include "params/parameter_frame.h"

namespace korvo::params {

// Replaces out-of-range values before a frame is shown, so the pages never display a value
// their controls cannot hold. A value above its limit is replaced; a value at the limit stays.
// Fields without a range rule (serial settings, micrometre values, reserved words) are left
// exactly as received so they travel back to the sensor unchanged.
void SanitiseFrame(ParameterFrame& frame);

} // namespace korvo::params
