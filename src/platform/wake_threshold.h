#pragma once
// How many received bytes a descriptor holds back before poll calls it readable, which is what
// wakes Qt's notifier on it and so the link's wait: a TCP socket's low-water mark (SO_RCVLOWAT),
// a raw terminal's minimum count (VMIN, honoured by poll while VTIME is 0). A hang-up, an error
// or the peer's close make the descriptor readable whatever the threshold. Where the system has
// neither, every byte wakes, as before.
#include <cstddef>

namespace korvo::platform {

class WakeThreshold {
  public:
    enum class Kind { Socket, Terminal };

    // Takes a freshly opened descriptor, on which every byte wakes; -1 forgets it.
    void Start(Kind kind, long long descriptor);

    // Wake when `bytes` have come (0 or 1: at every byte), as far as the descriptor can hold
    // back: a terminal counts to 255 at most. Only a change costs a system call.
    void Set(std::size_t bytes);

  private:
    bool Apply(std::size_t bytes) const;

    Kind kind_ = Kind::Socket;
    long long descriptor_ = -1;
    std::size_t current_ = 1;
    // The minimum count the terminal was opened with, given back for "every byte".
    unsigned char openedMinimum_ = 0;
};

} // namespace korvo::platform
