#include "ui/graphs/repaint_pacer.h"

#include <QWidget>

namespace korvo::ui {

RepaintPacer::RepaintPacer(QWidget* widget, std::chrono::milliseconds interval)
    : QObject(widget), widget_(widget), pace_(interval) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RepaintPacer::UpdateNow);
}

void RepaintPacer::Request() {
    if (timer_.isActive()) {
        return; // the pending update will paint the newest data
    }
    const auto wait = pace_.WaitAt(measure::ScreenPace::Clock::now());
    if (wait <= wait.zero()) {
        // The first change after a quiet spell shows at the next event pass, without delay.
        UpdateNow();
    } else {
        timer_.start(TimerDelay(wait));
    }
}

void RepaintPacer::UpdateNow() {
    pace_.Shown(measure::ScreenPace::Clock::now());
    widget_->update();
}

std::chrono::milliseconds TimerDelay(measure::ScreenPace::Clock::duration wait) {
    return std::chrono::ceil<std::chrono::milliseconds>(wait);
}

} // namespace korvo::ui
