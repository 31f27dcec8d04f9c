#pragma once
// The one pause that keeps the program alive: timers, sockets and repaints go on while it
// lasts. Waits for reply bytes are the link's own (EventWait), not this.

namespace korvo::platform {

enum class PauseInput {
    // Clicks and keys are handled during the pause (their handlers may only keep requests).
    Accept,
    // Clicks and keys wait until the pause is over: a step in the middle of a sequence that
    // a click must not interrupt.
    Exclude,
};

// Returns after `seconds` (rounded to the millisecond; nothing for zero, a negative or NaN).
void PauseKeepingUiAlive(double seconds, PauseInput input = PauseInput::Accept);

} // namespace korvo::platform
