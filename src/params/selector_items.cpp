/*
 * Holds each selector's item texts in index order and turns a stored selector value into the text
 * a page shows. SelectorItems picks the table for a selector. SelectorItemText first tries the
 * operation-mode names passed in, then the fixed table, and falls back to the decimal value.
 */
#include "params/selector_items.h"

namespace korvo::params {
namespace {

constexpr std::string_view kEvalModes[] = {"SLAVE", "MASTER", "WIDTH", "CENTER", "DIFF", "DIAM"};
constexpr std::string_view kTriggerModes[] = {"NO USE",    "IN0 HI", "IN0 LH",
                                              "SAVE VTHD", "LASER",  "IN0 DIA_SL"};
constexpr std::string_view kAnalogOutModes[] = {"0 VALUE", "1 HOLD A", "2 HOLD B", "3", "4"};
constexpr std::string_view kHardwareModes[] = {"0 PC TOL", "1 SENSOR TOL", "2 PC TOL",
                                               "3 SENSOR TOL", "4 SENSOR TOL"};
constexpr std::string_view kSetpointModes[] = {"ABSOLUTE", "RELATIVE"};
constexpr std::string_view kPolarities[] = {"INVERSE", "DIRECT"};
// The baud selector stores an index, not the rate: value 2 means 38400.
constexpr std::string_view kBaudRates[] = {"9600", "19200", "38400", "57600", "115200"};
constexpr std::string_view kOperationModes[] = {"MODE 0", "MODE 1"};
constexpr std::string_view kVideoThdModes[] = {"FIX", "AUTO"};

} // namespace

std::span<const std::string_view> SelectorItems(Selector selector) {
    switch (selector) {
    case Selector::EvalMode:
        return kEvalModes;
    case Selector::TriggerMode:
        return kTriggerModes;
    case Selector::AnalogOutMode:
        return kAnalogOutModes;
    case Selector::HardwareMode:
        return kHardwareModes;
    case Selector::SetpointMode:
        return kSetpointModes;
    case Selector::Polarity:
        return kPolarities;
    case Selector::BaudIndex:
        return kBaudRates;
    case Selector::OperationMode:
        return kOperationModes;
    case Selector::VideoThdMode:
        return kVideoThdModes;
    }
    // Reached only for a value outside the enum; the empty span makes SelectorItemText return the
    // number.
    return {};
}

std::string SelectorItemText(Selector selector, std::uint32_t value,
                             const std::optional<OperationModeNames>& operationModes) {
    // The passed names replace only the operation-mode items, and only for the indexes they cover;
    // every other selector ignores them.
    if (selector == Selector::OperationMode && operationModes && value < operationModes->size()) {
        return (*operationModes)[value];
    }
    const auto items = SelectorItems(selector);
    // The value is checked against the table size: EvalMode 5 is "DIAM", while 6 falls through to
    // "6".
    if (value < items.size()) {
        return std::string(items[value]);
    }
    return std::to_string(value);
}

} // namespace korvo::params
