#pragma once
// What a graph draws, with a hold: while held, the graph keeps drawing the content it had when
// the hold began, and every update goes on into the newest content beside it. Letting go shows
// the newest at once, so a released graph is never a cycle behind.
#include <optional>

namespace korvo::ui {

template <class Content> class HeldContent {
  public:
    // Where updates go, held or not.
    Content& newest() { return newest_; }
    const Content& newest() const { return newest_; }
    // What the graph draws and reads its cursors from.
    const Content& shown() const { return held_ ? *held_ : newest_; }

    void Hold(bool hold) {
        if (hold && !held_) {
            held_ = newest_;
        } else if (!hold) {
            held_.reset();
        }
    }
    bool held() const { return held_.has_value(); }

  private:
    Content newest_{};
    std::optional<Content> held_;
};

} // namespace korvo::ui
