#pragma once
// What differs between two parameter sets, each field named and valued as the parameter pages
// show it: millimetres for the micrometre fields, the selector's item text for a mode. The
// comparison is on the stored values, not on what showing would sanitise them to: a set that
// travels to the sensor travels unsanitised, so a value no page can show still counts, and is
// given as its number. The reserved words (RS-232-Mode, both Para9) are on no page but go to
// the sensor with every send, so they are compared too and listed as raw numbers.
#include "params/parameter_frame.h"
#include "params/selector_items.h"

#include <optional>
#include <string>
#include <vector>

namespace korvo::params {

struct FieldDifference {
    std::string key;    // the section and key of the parameter file: "PARA1/Power"
    std::string name;   // the field as an operator knows it: "MASTER laser power"
    std::string first;  // value in the first set, in the page's unit
    std::string second; // value in the second set
    friend bool operator==(const FieldDifference&, const FieldDifference&) = default;
};

// Every differing field in frame order: the common block, then MASTER, then SLAVE. Empty when
// the 80 bytes are equal.
std::vector<FieldDifference>
CompareFrames(const ParameterFrame& first, const ParameterFrame& second,
              const std::optional<OperationModeNames>& operationModes = {});

} // namespace korvo::params
