/*
 * EventWait is tested as a wait that runs the Qt event loop until a deadline or a Wake call. It
 * must sleep rather than poll, run timers and queued calls while waiting, keep a Wake that arrives
 * among pending events, and with zero time only process what is already pending. CPU time comes
 * from getrusage and wall time from QElapsedTimer.
 */
#include "platform/event_wait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using korvo::platform::EventWait;

// Sums the user and system CPU time of the whole process, in seconds.
double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(EventWait, SleepsUntilTheDeadlineInsteadOfSpinning) {
    EventWait wait;
    QElapsedTimer elapsed;
    elapsed.start();
    const double cpuBefore = CpuSeconds();
    wait.Wait(0.5);
    const double cpu = CpuSeconds() - cpuBefore;
    // 499 rather than 500 allows for millisecond rounding of the half-second deadline.
    EXPECT_GE(elapsed.elapsed(), 499);
    EXPECT_LT(elapsed.elapsed(), 3000);
    // A polling loop would burn the whole half second; a sleeping one next to nothing.
    EXPECT_LT(cpu, 0.25);
}

TEST(EventWait, CallbacksRunDuringTheWaitAndWakeEndsIt) {
    EventWait wait;
    bool ran = false;
    QTimer::singleShot(50, [&] {
        ran = true;
        wait.Wake();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    wait.Wait(10.0);
    EXPECT_TRUE(ran);
    EXPECT_LT(elapsed.elapsed(), 5000);
}

TEST(EventWait, AWakeFromAPendingEventIsNotLost) {
    // The wake arrives while pending events are processed, before the sleep begins.
    EventWait wait;
    // The call is queued, so it runs only once Wait starts processing events.
    QMetaObject::invokeMethod(
        &wait, [&] { wait.Wake(); }, Qt::QueuedConnection);
    QElapsedTimer elapsed;
    elapsed.start();
    wait.Wait(10.0);
    EXPECT_LT(elapsed.elapsed(), 5000);
}

TEST(EventWait, AZeroWaitOnlyProcessesPendingEvents) {
    EventWait wait;
    bool ran = false;
    QMetaObject::invokeMethod(
        &wait, [&] { ran = true; }, Qt::QueuedConnection);
    QElapsedTimer elapsed;
    elapsed.start();
    wait.Wait(0.0);
    EXPECT_TRUE(ran);
    EXPECT_LT(elapsed.elapsed(), 1000);
}

} // namespace
