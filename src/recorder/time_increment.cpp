/*
 * Steps the touch recorder's interval and works out the interval a recording starts with, both
 * held to at least one second.
 */
#include "recorder/time_increment.h"

namespace korvo::recorder {

double StepTimeIncrement(double seconds, StepDirection direction) {
    const double step =
        direction == StepDirection::Up ? kTouchIncrementStepSeconds : -kTouchIncrementStepSeconds;
    const double stepped = seconds + step;
    // The negated comparison sends NaN to the minimum too; e.g. 1.0 stepped Down gives 0.0, then
    // 1.0.
    if (!(stepped >= kTouchIncrementMinSeconds)) {
        return kTouchIncrementMinSeconds;
    }
    // E.g. 60.0 stepped Up gives 61.0, then 60.0.
    return stepped > kTouchIncrementMaxSeconds ? kTouchIncrementMaxSeconds : stepped;
}

StartIncrement TimeIncrementAtStart(double field, double added) {
    const double sum = field + added;
    // NaN is raised as well; no upper limit applies here, so 50 plus 20 starts at 70.
    if (!(sum >= kTouchIncrementMinSeconds)) {
        return {kTouchIncrementMinSeconds, true};
    }
    return {sum, false};
}

} // namespace korvo::recorder
