#pragma once
// SIGTERM and SIGINT as a request to stop after the current exchange. The handler only sets a
// flag and writes one byte to a pipe (both async-signal-safe); the pipe's notifier wakes the
// event loop, so a run that sleeps between measurements or back-off attempts ends at once.
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace korvo::ctl {

class StopSignal {
  public:
    // `onStop` runs on the event loop, never inside the handler.
    explicit StopSignal(std::function<void()> onStop);
    ~StopSignal(); // puts the previous handlers back
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool Requested() const;

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onStop_;
};

} // namespace korvo::ctl
