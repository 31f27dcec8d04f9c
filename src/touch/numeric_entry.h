#pragma once
// The up/down entry of the touch numeric page: four value groups stepped by one shared step in
// decades of millimetres, each with its own lower limit, and how a group looks open or closed.
#include <array>
#include <cstddef>

namespace korvo::touch {

enum class EntryGroup { MValue, Setpoint, TolerancePlus, ToleranceMinus };
inline constexpr std::array kEntryGroups{EntryGroup::MValue, EntryGroup::Setpoint,
                                         EntryGroup::TolerancePlus, EntryGroup::ToleranceMinus};

// The six decade selectors, largest first.
enum class Decade { Mm100, Mm10, Mm1, Um100, Um10, Um1 };
inline constexpr std::array kDecades{Decade::Mm100, Decade::Mm10, Decade::Mm1,
                                     Decade::Um100, Decade::Um10, Decade::Um1};

enum class StepDirection { Up, Down };

// The nominal step of a selector in millimetres (100.0 ... 0.001).
double DecadeMm(Decade decade);

// The step a selector sets: its decade times the electronics' step factor (10 for type 104).
double TouchStepFor(Decade decade, double stepFactor);

// Touching a value display starts again from the smallest step.
double InitialTouchStep(double stepFactor);

// The group's value moved by one step and kept within the group's limit: the tolerances do
// not go below 0.0, the setpoint and the m-value have no limit. The result is rounded to the
// `decimals` the value is shown with, so that repeated steps do not pile up binary error
// (three steps of 0.001 from 0.000 are 0.003, not 0.0030000000000000005) and no "-0.000"
// appears.
double StepValue(EntryGroup group, double value, double step, StepDirection direction,
                 int decimals);

// What the operator sees of a group. Closed: its arrows dimmed and its selectors hidden; the
// m-value group also hides its arrows, since nothing opens it again.
struct GroupLook {
    bool arrowsVisible;
    bool arrowsEnabled;
    bool selectorsVisible;
    friend bool operator==(const GroupLook&, const GroupLook&) = default;
};
GroupLook LookOf(EntryGroup group, bool open);

} // namespace korvo::touch
