#pragma once
// The requests of the Send, Get, Teach and Reset buttons while the link is held: one flag each,
// served in this order once the holder lets go. A button's press sets its flag (so that a
// running loop serves it after the cycle) and its commit acts; the commit must not ask a second
// time for what the loop has already served since the press.
#include <array>
#include <cstddef>

namespace korvo::link {

enum class Request { Send, Get, Teach, Reset };

inline constexpr std::array<Request, 4> kRequestServiceOrder = {Request::Send, Request::Get,
                                                                Request::Teach, Request::Reset};

enum class CommitVerdict {
    RunNow,        // the link is free: carry the order out now
    Kept,          // the link is held: the flag stays for its holder to serve
    AlreadyServed, // served by the loop between press and commit: nothing more to do
};

class PendingRequests {
  public:
    void Press(Request r);
    [[nodiscard]] CommitVerdict Commit(Request r, bool linkFree);
    // Keeps the request for later without a press (a button whose press does not prepare).
    void Keep(Request r) { Slot(r).pending = true; }

    [[nodiscard]] bool Pending(Request r) const { return Slot(r).pending; }
    [[nodiscard]] bool Any() const;
    // True when `r` was kept; it is cleared before it is carried out, so that a press during
    // its exchange is kept for the next turn. Serve in kRequestServiceOrder.
    [[nodiscard]] bool Take(Request r);
    void Clear(Request r) { Slot(r).pending = false; }

  private:
    struct State {
        bool pending = false;
        bool pressed = false;
        bool servedSincePress = false;
    };
    State& Slot(Request r) { return slots_[static_cast<std::size_t>(r)]; }
    const State& Slot(Request r) const { return slots_[static_cast<std::size_t>(r)]; }

    std::array<State, 4> slots_{};
};

} // namespace korvo::link
