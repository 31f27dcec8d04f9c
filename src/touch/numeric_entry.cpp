/*
 * Derives step sizes from a decade selector and the step factor, steps a group's value with
 * rounding and the tolerances' zero floor, and chooses how a group looks open or closed.
 */
#include "touch/numeric_entry.h"

#include <algorithm>
#include <cmath>

namespace korvo::touch {
namespace {

// More decimals than a double carries for the values shown here would only bring the binary
// error back.
constexpr int kMaxDecimals = 9;

double RoundToDecimals(double value, int decimals) {
    // Decimals are clamped to 0 to 9, so a negative count rounds to whole millimetres.
    const double scale = std::pow(10.0, std::clamp(decimals, 0, kMaxDecimals));
    // E.g. 0.0030000000000000005 at three decimals: times 1000 is about 3.0, rounds to 3, divided
    // gives 0.003.
    const double rounded = std::round(value * scale) / scale;
    // -0.0 compares equal to 0.0, so it is replaced by positive zero.
    return rounded == 0.0 ? 0.0 : rounded; // no negative zero
}

bool FloorsAtZero(EntryGroup group) {
    return group == EntryGroup::TolerancePlus || group == EntryGroup::ToleranceMinus;
}

} // namespace

double DecadeMm(Decade decade) {
    switch (decade) {
    case Decade::Mm100:
        return 100.0;
    case Decade::Mm10:
        return 10.0;
    case Decade::Mm1:
        return 1.0;
    case Decade::Um100:
        return 0.1;
    case Decade::Um10:
        return 0.01;
    case Decade::Um1:
        // Um1 falls through to the return below, which also answers for any value outside the
        // enumeration.
        break;
    }
    return 0.001;
}

double TouchStepFor(Decade decade, double stepFactor) {
    // E.g. Mm1 with a step factor of 10 gives 10.0 mm.
    return DecadeMm(decade) * stepFactor;
}

double InitialTouchStep(double stepFactor) {
    return TouchStepFor(Decade::Um1, stepFactor);
}

double StepValue(EntryGroup group, double value, double step, StepDirection direction,
                 int decimals) {
    double next =
        RoundToDecimals(direction == StepDirection::Up ? value + step : value - step, decimals);
    if (FloorsAtZero(group)) {
        // The floor comes after rounding: 0.002 minus 0.005 gives -0.003, then 0.0.
        next = std::max(0.0, next);
    }
    return next;
}

GroupLook LookOf(EntryGroup group, bool open) {
    if (open) {
        return {true, true, true};
    }
    // Closed: arrows shown for every group but the m-value, never enabled, selectors hidden.
    return {group != EntryGroup::MValue, false, false};
}

} // namespace korvo::touch
