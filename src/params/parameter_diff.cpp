/*
 * Lists the fields where two parameter frames differ, as text an operator can read. Two shape
 * tables, one for the common block and one for a sensor block, are indexed by the numeric values
 * of the field enums, so each entry must sit at its field's position. CompareFrames walks the
 * common fields, then the MASTER block, then the SLAVE block, and compares the raw stored words.
 * For each word that differs it takes the file key from the frame layout and the shown name from
 * the table, and turns both values into text through ValueText.
 */
#include "params/parameter_diff.h"

#include "params/unit_conversion.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace korvo::params {
namespace {

// How a field's value becomes text: a plain decimal, micrometres shown as millimetres, or a
// selector's item text.
enum class Shown { Number, Millimetre, Choice };

struct FieldShape {
    std::string_view name;
    Shown shown;
    // Read only when shown is Choice; the other entries keep the EvalMode default, and ValueText
    // never consults it for them.
    Selector selector = Selector::EvalMode; // for Shown::Choice
};

// In the order of the frame's fields (CommonField, SensorField).
constexpr std::array<FieldShape, 13> kCommonShapes{{
    {"Evaluation mode", Shown::Choice, Selector::EvalMode},
    {"Trigger mode", Shown::Choice, Selector::TriggerMode},
    {"Analog-out mode", Shown::Choice, Selector::AnalogOutMode},
    {"Hardware mode", Shown::Choice, Selector::HardwareMode},
    {"Setpoint mode", Shown::Choice, Selector::SetpointMode},
    {"Average", Shown::Number},
    {"Polarity", Shown::Choice, Selector::Polarity},
    {"Analog-out zoom", Shown::Number},
    {"RS-232 mode (reserved, on no page)", Shown::Number},
    {"Sensor baud rate", Shown::Choice, Selector::BaudIndex},
    {"Upper tolerance [mm]", Shown::Millimetre},
    {"Lower tolerance [mm]", Shown::Millimetre},
    {"Setpoint [mm]", Shown::Millimetre},
}};

// Indexed by SensorField; CompareFrames puts MASTER or SLAVE in front of each name, which is why
// the names start in lowercase.
constexpr std::array<FieldShape, 11> kSensorShapes{{
    {"laser power", Shown::Number},
    {"video threshold FIX [%]", Shown::Number},
    {"video threshold AUTO [%]", Shown::Number},
    {"teach value [pix]", Shown::Number},
    {"evaluation begin [pix]", Shown::Number},
    {"evaluation end [pix]", Shown::Number},
    {"operation mode", Shown::Choice, Selector::OperationMode},
    {"video-threshold mode", Shown::Choice, Selector::VideoThdMode},
    {"video smoothing", Shown::Number},
    {"Para9 (reserved, on no page)", Shown::Number},
    {"teach value [mm]", Shown::Millimetre},
}};

// These catch a field added to an enum without a matching table entry; they check counts only, not
// which entry sits at which index.
static_assert(kCommonShapes.size() == static_cast<std::size_t>(CommonField::SetpointUm) + 1);
static_assert(kSensorShapes.size() == static_cast<std::size_t>(SensorField::TeachValueUm) + 1);

std::string MillimetreText(std::uint32_t um) {
    // Three decimals, like the pages: every micrometre value is shown exactly.
    std::array<char, 32> text{};
    // snprintf always terminates the text inside the buffer, so data() is a valid C string for the
    // returned std::string.
    std::snprintf(text.data(), text.size(), "%.3f", UmToMm(um));
    return text.data();
}

std::string ValueText(const FieldShape& shape, std::uint32_t value,
                      const std::optional<OperationModeNames>& operationModes) {
    // A Choice value with no item comes back from SelectorItemText as its decimal number, so an
    // unshowable value still appears, e.g. trigger mode 9 as "9".
    switch (shape.shown) {
    case Shown::Millimetre:
        return MillimetreText(value);
    case Shown::Choice:
        return SelectorItemText(shape.selector, value, operationModes);
    case Shown::Number:
        break;
    }
    return std::to_string(value);
}

// Master maps to PARA1 and every other sensor to PARA2, the same section names the parameter file
// uses.
std::string_view SectionOf(Sensor sensor) {
    return sensor == Sensor::Master ? "PARA1" : "PARA2";
}

std::string_view NameOf(Sensor sensor) {
    return sensor == Sensor::Master ? "MASTER" : "SLAVE";
}

} // namespace

std::vector<FieldDifference>
CompareFrames(const ParameterFrame& first, const ParameterFrame& second,
              const std::optional<OperationModeNames>& operationModes) {
    std::vector<FieldDifference> differences;
    for (std::size_t i = 0; i < kCommonShapes.size(); ++i) {
        const auto field = static_cast<CommonField>(i);
        // Get zero-extends 16-bit fields, so every field compares as a 32-bit word; the comparison
        // is on stored bits, before any sanitising.
        const std::uint32_t a = first.Get(field);
        const std::uint32_t b = second.Get(field);
        if (a != b) {
            const FieldShape& shape = kCommonShapes[i];
            // The key joins the common section with the layout's file key, e.g. Average gives
            // "PARA0/Average".
            differences.push_back({"PARA0/" + std::string(LayoutOf(field).fileKey),
                                   std::string(shape.name), ValueText(shape, a, operationModes),
                                   ValueText(shape, b, operationModes)});
        }
    }
    for (Sensor sensor : {Sensor::Master, Sensor::Slave}) {
        for (std::size_t i = 0; i < kSensorShapes.size(); ++i) {
            const auto field = static_cast<SensorField>(i);
            const std::uint32_t a = first.Get(sensor, field);
            const std::uint32_t b = second.Get(sensor, field);
            if (a != b) {
                const FieldShape& shape = kSensorShapes[i];
                // E.g. Power in the SLAVE block gives the key "PARA2/Power" and the name "SLAVE
                // laser power".
                differences.push_back(
                    {std::string(SectionOf(sensor)) + "/" + std::string(LayoutOf(field).fileKey),
                     std::string(NameOf(sensor)) + " " + std::string(shape.name),
                     ValueText(shape, a, operationModes), ValueText(shape, b, operationModes)});
            }
        }
    }
    // Empty when the two frames agree in every field of the three blocks.
    return differences;
}

} // namespace korvo::params
