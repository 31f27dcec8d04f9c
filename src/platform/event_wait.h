#pragma once
// Sleeps on a nested event loop while the link waits for reply bytes, so the interface keeps
// running (buttons, timers, socket notifications) and the CPU stays idle. The loop ends when
// a watched device has new bytes, when the deadline passes, or when Wake() is called.
#include <QObject>

class QEventLoop;
class QIODevice;

namespace korvo::platform {

class EventWait final : public QObject {
    Q_OBJECT

  public:
    explicit EventWait(QObject* parent = nullptr);

    // Ends the wait on every readyRead of the device (and when it closes).
    void Watch(QIODevice* device);

    // Processes pending events first; returns at once when that already brought activity.
    void Wait(double maxSeconds);

    // Safe from callbacks that run inside the wait; a wake before the sleep starts is kept
    // until the sleep would begin, so it is never lost.
    void Wake();

  private:
    QEventLoop* loop_ = nullptr;
    bool woken_ = false;
};

} // namespace korvo::platform
