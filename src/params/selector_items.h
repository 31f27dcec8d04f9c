#pragma once
// The item texts of the parameter pages' selectors, in index order: the stored value of a
// selector field is the index of the item the page shows. Both layouts show the same texts.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvo::params {

enum class Selector {
    EvalMode,
    TriggerMode,
    AnalogOutMode,
    HardwareMode,
    SetpointMode,
    Polarity,
    BaudIndex,
    OperationMode,
    VideoThdMode,
};

std::span<const std::string_view> SelectorItems(Selector selector);

// The operation-mode items are named by the sensor family the device check found; until then
// the pages show their neutral texts.
using OperationModeNames = std::array<std::string, 2>;

// The text the selector shows for `value`; a value it has no item for as its decimal number,
// since no item would tell the truth about it.
std::string SelectorItemText(Selector selector, std::uint32_t value,
                             const std::optional<OperationModeNames>& operationModes = {});

} // namespace korvo::params
