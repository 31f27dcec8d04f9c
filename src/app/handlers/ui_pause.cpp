/*
 * Pauses by running a nested event loop until a single-shot timer quits it; non-positive or NaN
 * durations return at once.
 */
#include "app/handlers/ui_pause.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace korvo::app {

void PauseKeepingUiAlive(double seconds) {
    if (!(seconds > 0.0)) {
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(std::lround(seconds * 1000.0)), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace korvo::app
