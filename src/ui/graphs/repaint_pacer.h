#pragma once
// Coalesces repaint requests of one widget to screen rate. The widget keeps its data current and
// asks the pacer instead of calling update(): however many cycles arrive between two screen
// updates, the widget paints once, with the newest data. Anything that paints the widget
// directly (grab(), an expose) sees that data at once, so nothing shown is ever stale.
#include "measure/screen_pace.h"

#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

namespace korvo::ui {

using measure::kScreenInterval;

class RepaintPacer : public QObject {
  public:
    explicit RepaintPacer(QWidget* widget, std::chrono::milliseconds interval = kScreenInterval);

    // New data is stored; the widget repaints within one screen interval.
    void Request();
    bool pending() const { return timer_.isActive(); }

  private:
    void UpdateNow();

    QWidget* widget_;
    measure::ScreenPace pace_;
    QTimer timer_;
};

// The timer's delay for a wait of the pace: whole milliseconds, never shorter than the wait.
std::chrono::milliseconds TimerDelay(measure::ScreenPace::Clock::duration wait);

} // namespace korvo::ui
