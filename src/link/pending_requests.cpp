/*
 * Holds one flag set per button. Press and Keep mark a request pending, the serving loop Takes it,
 * and Commit uses servedSincePress so that it does not run the request twice.
 */
#include "link/pending_requests.h"

#include <algorithm>

namespace korvo::link {

void PendingRequests::Press(Request r) {
    State& s = Slot(r);
    s.pending = true;
    s.pressed = true;
    s.servedSincePress = false;
}

CommitVerdict PendingRequests::Commit(Request r, bool linkFree) {
    State& s = Slot(r);
    // For example, Press, then the loop's Take, then Commit: pending false and servedSincePress
    // true give AlreadyServed.
    const bool served = s.pressed && s.servedSincePress && !s.pending;
    s.pressed = false;
    s.servedSincePress = false;
    if (served) {
        return CommitVerdict::AlreadyServed;
    }
    if (linkFree) {
        s.pending = false;
        return CommitVerdict::RunNow;
    }
    s.pending = true;
    return CommitVerdict::Kept;
}

bool PendingRequests::Any() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const State& s) { return s.pending; });
}

bool PendingRequests::Take(Request r) {
    State& s = Slot(r);
    if (!s.pending) {
        return false;
    }
    s.pending = false;
    // A Take counts as served only while a press still awaits its commit.
    s.servedSincePress = s.pressed;
    return true;
}

} // namespace korvo::link
