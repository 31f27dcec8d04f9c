/*
 * Runs a local event loop that a single-shot precise timer quits, so events go on being handled
 * during the pause.
 */
#include "platform/ui_pause.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace korvo::platform {

void PauseKeepingUiAlive(double seconds, PauseInput input) {
    // Written as a negation so that NaN fails it too.
    if (!(seconds > 0.0)) {
        return;
    }
    // Longer than any pause a sequence asks for; bounds the int conversion.
    constexpr double kLongestPauseSeconds = 24.0 * 3600.0;
    // 24 hours is 86,400,000 ms, which fits an int; 0.0004 s rounds to a 0 ms timer.
    const auto ms = static_cast<int>(std::lround(std::min(seconds, kLongestPauseSeconds) * 1000.0));
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec(input == PauseInput::Exclude ? QEventLoop::ExcludeUserInputEvents
                                           : QEventLoop::AllEvents);
}

} // namespace korvo::platform
