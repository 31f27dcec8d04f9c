#include "ui/graphs/repaint_pacer.h"

#include <QWidget>

namespace korvo::ui {

RepaintPacer::RepaintPacer(QWidget* widget, std::chrono::milliseconds interval)
    : QObject(widget), widget_(widget), interval_(interval) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RepaintPacer::UpdateNow);
}

void RepaintPacer::Request() {
    if (timer_.isActive()) {
        return; // the pending update will paint the newest data
    }
    const auto elapsed = std::chrono::milliseconds(sinceUpdate_.isValid() ? sinceUpdate_.elapsed()
                                                                          : interval_.count());
    if (elapsed >= interval_) {
        // The first change after a quiet spell shows at the next event pass, without delay.
        UpdateNow();
    } else {
        timer_.start(interval_ - elapsed);
    }
}

void RepaintPacer::UpdateNow() {
    sinceUpdate_.start();
    widget_->update();
}

} // namespace korvo::ui
