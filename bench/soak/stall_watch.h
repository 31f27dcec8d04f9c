#pragma once
// Whether this process gets the CPU when it asks for it. A reply wait of the link is a second
// and a half: on a machine loaded well past its cores, the panel or the simulator can sit that
// long without running, and the exchange then times out with no fault of its own. A thread
// that sleeps a few milliseconds at a time notes every wake-up that came that late, so a
// failure without a fault can be held against the stalls around it.
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace korvo::soak {

class StallWatch {
  public:
    // Stalls of at least `thresholdSeconds` are counted.
    explicit StallWatch(double thresholdSeconds);
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    long count() const;
    double longestSeconds() const;
    // The longest stall that ended within the last `seconds`; 0 when there was none.
    double LongestRecently(double seconds) const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Stall {
        Clock::time_point end;
        double seconds;
    };
    void Watch();

    const double threshold_;
    mutable std::mutex mutex_;
    std::deque<Stall> recent_;
    long count_ = 0;
    double longest_ = 0.0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace korvo::soak
