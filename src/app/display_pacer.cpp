#include "app/display_pacer.h"

#include "ui/graphs/repaint_pacer.h"

namespace korvo::app {

DisplayPacer::DisplayPacer(std::chrono::milliseconds interval) : pace_(interval) {
    timer_.setSingleShot(true);
    // A coarse timer may fire early, which would put two pushes into one interval.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DisplayPacer::Push);
}

void DisplayPacer::Request() {
    pending_ = true;
    if (timer_.isActive()) {
        return; // the timed push takes the newest view
    }
    const auto wait = pace_.WaitAt(measure::ScreenPace::Clock::now());
    if (wait <= wait.zero()) {
        Push();
    } else {
        timer_.start(ui::TimerDelay(wait));
    }
}

void DisplayPacer::Flush() {
    if (pending_) {
        Push();
    }
}

void DisplayPacer::Push() {
    timer_.stop();
    pending_ = false;
    pace_.Shown(measure::ScreenPace::Clock::now());
    ++pushes_;
    if (push_) {
        push_();
    }
}

} // namespace korvo::app
