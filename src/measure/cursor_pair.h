#pragma once
// Two vertical cursors on a graph whose points are numbered 0 .. count - 1. One of them is the
// active one: the keys move it, a press near a cursor takes that one. Positions are point
// numbers, so a cursor always stands on a value the graph drew.
#include <array>
#include <cstddef>
#include <optional>

namespace korvo::measure {

class CursorPair {
  public:
    static constexpr std::size_t kCursors = 2;

    // The graph holds count points now; cursors beyond the last one move onto it.
    void SetCount(std::size_t count);
    std::size_t count() const { return count_; }

    // A press on point `at`: a cursor within `grab` points of it is taken (the nearer one);
    // otherwise a cursor not yet placed is placed there, or else the active one jumps there.
    void Press(std::size_t at, std::size_t grab);
    // Dragging moves the active cursor.
    void Drag(std::size_t at);
    // Moves the active cursor by delta points, stopping at either end; an unplaced cursor
    // appears in the middle first.
    void Step(long delta);
    // To the first (toEnd false) or last point.
    void MoveToEnd(bool toEnd);
    void SwitchActive();
    void Clear();

    std::optional<std::size_t> at(std::size_t cursor) const { return at_[cursor]; }
    std::size_t active() const { return active_; }
    bool AnyPlaced() const { return at_[0] || at_[1]; }

  private:
    std::size_t Clamp(long point) const;

    std::array<std::optional<std::size_t>, kCursors> at_;
    std::size_t active_ = 0;
    std::size_t count_ = 0;
};

} // namespace korvo::measure
