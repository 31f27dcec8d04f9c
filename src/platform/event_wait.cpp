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
    QCoreApplication::processEvents();
    if (woken_ || maxSeconds <= 0.0) {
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
    // Each pass sleeps until something happened and handles it. A wake comes from a callback
    // that runs inside such a pass, so it needs no interrupt of the sleep: that would cost
    // a wake-up of its own for every piece of a reply.
    while (!woken_ && !timedOut) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void EventWait::Wake() {
    woken_ = true;
}

} // namespace korvo::platform
