/*
 * A thread started by the constructor sleeps in 10 ms ticks and notes how late each wake-up came.
 * Lateness at or over the threshold is counted, kept if it is the longest, and queued with its end
 * time. The getters read these under the same mutex, and the destructor sets stop_ and joins.
 */
#include "soak/stall_watch.h"

#include <algorithm>

namespace korvo::soak {
namespace {

constexpr auto kTick = std::chrono::milliseconds(10);
// Stalls older than this are no longer asked about.
constexpr auto kKept = std::chrono::seconds(60);

} // namespace

// thread_ is declared last, so the threshold, mutex and counters exist before Watch starts.
StallWatch::StallWatch(double thresholdSeconds)
    : threshold_(thresholdSeconds), thread_([this] { Watch(); }) {}

StallWatch::~StallWatch() {
    stop_ = true;
    thread_.join();
}

void StallWatch::Watch() {
    auto last = Clock::now();
    while (!stop_) {
        std::this_thread::sleep_for(kTick);
        const auto now = Clock::now();
        // For example, a wake 612 ms after the last one is 602 ms late, which is a stall at 0.5 s.
        const double late = std::chrono::duration<double>(now - last - kTick).count();
        last = now;
        if (late < threshold_) {
            continue;
        }
        const std::lock_guard lock(mutex_);
        ++count_;
        longest_ = std::max(longest_, late);
        recent_.push_back({now, late});
        // Pruned only when a stall arrives. LongestRecently filters by end time itself.
        while (!recent_.empty() && now - recent_.front().end > kKept) {
            recent_.pop_front();
        }
    }
}

long StallWatch::count() const {
    const std::lock_guard lock(mutex_);
    return count_;
}

double StallWatch::longestSeconds() const {
    const std::lock_guard lock(mutex_);
    return longest_;
}

double StallWatch::LongestRecently(double seconds) const {
    const auto since = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(seconds));
    const std::lock_guard lock(mutex_);
    double longest = 0.0;
    for (const Stall& stall : recent_) {
        if (stall.end >= since) {
            longest = std::max(longest, stall.seconds);
        }
    }
    return longest;
}

} // namespace korvo::soak
