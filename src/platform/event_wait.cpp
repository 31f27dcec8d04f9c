#include "platform/event_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace korvo::platform {

EventWait::EventWait(QObject* parent) : QObject(parent) {}

void EventWait::Watch(QIODevice* device) {
    connect(device, &QIODevice::readyRead, this, &EventWait::Wake);
    connect(device, &QIODevice::aboutToClose, this, &EventWait::Wake);
}

void EventWait::Wait(double maxSeconds) {
    woken_ = false;
    if (maxSeconds <= 0.0) {
        QCoreApplication::processEvents();
        return;
    }
    // Rounded up: a deadline a fraction of a millisecond early would only cost another pass.
    const auto ms = static_cast<int>(std::ceil(std::min(maxSeconds, 3600.0) * 1000.0));
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, this, [&timedOut] { timedOut = true; });
    deadline.start(ms);
    // Each pass sleeps until something happened and handles it. A pass does not sleep while
    // events are pending or a watched device is already readable, so no separate look comes
    // first: on this link every system call counts, and that look would be one more for every
    // piece of a reply. A wake comes from a callback that runs inside such a pass, so it needs
    // no interrupt of the sleep either.
    while (!woken_ && !timedOut) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void EventWait::Wake() {
    woken_ = true;
}

} // namespace korvo::platform
