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
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QEventLoop* const outer = loop_;
    loop_ = &loop;
    deadline.start(ms);
    loop.exec();
    loop_ = outer;
}

void EventWait::Wake() {
    woken_ = true;
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

} // namespace korvo::platform
