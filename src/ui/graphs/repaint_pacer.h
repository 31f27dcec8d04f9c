#pragma once
// Coalesces repaint requests of one widget to screen rate. The widget keeps its data current and
// asks the pacer instead of calling update(): however many cycles arrive between two screen
// updates, the widget paints once, with the newest data. Anything that paints the widget
// directly (grab(), an expose) sees that data at once, so nothing shown is ever stale.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

namespace korvo::ui {

// About 30 screen updates a second: smooth to the eye, far below the measurement rate.
inline constexpr std::chrono::milliseconds kScreenInterval{33};

class RepaintPacer : public QObject {
  public:
    explicit RepaintPacer(QWidget* widget, std::chrono::milliseconds interval = kScreenInterval);

    // New data is stored; the widget repaints within one screen interval.
    void Request();
    bool pending() const { return timer_.isActive(); }

  private:
    void UpdateNow();

    QWidget* widget_;
    std::chrono::milliseconds interval_;
    QTimer timer_;
    QElapsedTimer sinceUpdate_;
};

} // namespace korvo::ui
