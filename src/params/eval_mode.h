#pragma once
// The six evaluation modes and how a stored value outside them is read. The sanitised frame and
// the selector read such a value as MASTER, but the label refresh after start-up and connection
// has always read it as WIDTH; both readings are kept so the labels match the sensor's history.
#include <cstdint>

namespace korvo::params {

enum class EvalMode : std::uint32_t {
    Slave = 0,
    Master = 1,
    Width = 2,
    Center = 3,
    Diff = 4,
    Diam = 5
};

enum class OutOfRangeEvalMode { AsMaster, AsWidth };

inline EvalMode InterpretEvalMode(std::uint32_t value, OutOfRangeEvalMode outOfRange) {
    if (value <= static_cast<std::uint32_t>(EvalMode::Diam)) {
        return static_cast<EvalMode>(value);
    }
    return outOfRange == OutOfRangeEvalMode::AsMaster ? EvalMode::Master : EvalMode::Width;
}

} // namespace korvo::params
