/*
 * Keeps two optional cursor positions, the index of the active cursor and the graph's point count.
 * Every move is held inside 0 .. count - 1, and with a count of 0 the moves do nothing. SetCount
 * keeps placed cursors on the graph when its size changes.
 */
#include "measure/cursor_pair.h"

#include <algorithm>

namespace korvo::measure {
namespace {

std::size_t Distance(std::size_t a, std::size_t b) {
    return a > b ? a - b : b - a;
}

} // namespace

void CursorPair::SetCount(std::size_t count) {
    count_ = count;
    for (auto& cursor : at_) {
        // With no points there is nowhere to stand, so placed cursors are removed; otherwise they
        // are pulled in, e.g. a count of 10 moves a cursor at 15 to 9.
        if (cursor && count == 0) {
            cursor.reset();
        } else if (cursor) {
            cursor = std::min(*cursor, count - 1);
        }
    }
}

std::size_t CursorPair::Clamp(long point) const {
    // With no points the upper bound becomes 0, so clamp's bounds stay ordered.
    const long last = count_ == 0 ? 0 : static_cast<long>(count_) - 1;
    return static_cast<std::size_t>(std::clamp(point, 0L, last));
}

void CursorPair::Press(std::size_t at, std::size_t grab) {
    if (count_ == 0) {
        return;
    }
    at = std::min(at, count_ - 1);
    std::optional<std::size_t> nearest;
    for (std::size_t c = 0; c < kCursors; ++c) {
        if (at_[c] && Distance(*at_[c], at) <= grab &&
            (!nearest || Distance(*at_[c], at) < Distance(*at_[*nearest], at))) {
            nearest = c;
        }
    }
    if (nearest) {
        active_ = *nearest;
    } else if (!at_[active_] || at_[1 - active_]) {
        // Both placed, or the active one free: the active cursor goes to the press.
    } else {
        // Only the active cursor is placed, so the free one becomes active and the press places a
        // second cursor instead of moving the first.
        active_ = 1 - active_;
    }
    at_[active_] = at;
}

void CursorPair::Drag(std::size_t at) {
    if (count_ != 0) {
        at_[active_] = std::min(at, count_ - 1);
    }
}

void CursorPair::Step(long delta) {
    if (count_ == 0) {
        return;
    }
    if (!at_[active_]) {
        // An unplaced cursor first appears in the middle: a count of 100 puts it at 50.
        at_[active_] = count_ / 2;
        return;
    }
    at_[active_] = Clamp(static_cast<long>(*at_[active_]) + delta);
}

void CursorPair::MoveToEnd(bool toEnd) {
    if (count_ != 0) {
        at_[active_] = toEnd ? count_ - 1 : 0;
    }
}

void CursorPair::SwitchActive() {
    active_ = 1 - active_;
}

void CursorPair::Clear() {
    at_ = {};
    active_ = 0;
}

} // namespace korvo::measure
