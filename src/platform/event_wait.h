#pragma once
// Sleeps in passes of the event loop while the link waits for reply bytes, so the interface keeps
// running (buttons, timers, socket notifications) and the CPU stays idle. The loop ends when
// a watched device has new bytes, when the deadline passes, or when Wake() is called.
#include <QObject>

class QIODevice;

namespace korvo::platform {

class EventWait final : public QObject {
    Q_OBJECT

  public:
    explicit EventWait(QObject* parent = nullptr);

    // Ends the wait on every readyRead of the device (and when it closes).
    void Watch(QIODevice* device);

    // Returns as soon as pending events or a readable device brought activity; a zero wait only
    // processes what is pending.
    void Wait(double maxSeconds);

    // For callbacks that run inside the wait (the only code that runs meanwhile on this
    // thread); a wake before the sleep starts is kept until the sleep would begin, so it is
    // never lost.
    void Wake();

  private:
    bool woken_ = false;
};

} // namespace korvo::platform
