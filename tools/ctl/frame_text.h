#pragma once
// How korvo-ctl prints the records it read: plain "label: value" lines for people and scripts.
#include "calib/calibration_record.h"
#include "params/parameter_frame.h"

#include <string>

namespace korvo::ctl {

// The parameter file text of the frame, exactly as a saved parameter file holds it.
std::string ParameterFileText(const params::ParameterFrame& frame);

// One line per file section: "PARA0\tEval-Mode=1\tTrigger-Mode=0...".
std::string ParameterSummary(const params::ParameterFrame& frame);

// "<label>: A=1055 B=1 C=0 Offset[um]=0 Range[um]=6400 Slope[um/pix]=1.5625" and a line end.
std::string RecordLine(std::string_view label, const calib::CalibrationRecord& record);

} // namespace korvo::ctl
