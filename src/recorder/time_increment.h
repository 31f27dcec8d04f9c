#pragma once
// The touch recorder's sampling interval: its up and down buttons step it by whole seconds
// within 1 to 60, and a recording never starts with less than one second between rows.
namespace korvo::recorder {

inline constexpr double kTouchIncrementMinSeconds = 1.0;
inline constexpr double kTouchIncrementMaxSeconds = 60.0;
inline constexpr double kTouchIncrementStepSeconds = 1.0;

enum class StepDirection { Up, Down };

// The field's value after one press of its up or down button; a value that is not a number
// counts as the minimum.
double StepTimeIncrement(double seconds, StepDirection direction);

struct StartIncrement {
    double seconds = kTouchIncrementMinSeconds; // the RecorderTimer's interval
    bool raised = false; // the sum was below the minimum: the field is to show the minimum
};

// The time-increment field plus the second increment field, at least one second.
StartIncrement TimeIncrementAtStart(double field, double added);

} // namespace korvo::recorder
