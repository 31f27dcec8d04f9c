#pragma once
// Writes one window's displays at screen rate. A transfer cycle stores what the displays would
// show and asks for a push; the pacer calls the window's push at most once per screen interval
// with whatever is newest then. Writing texts, colours and lamps costs a relayout and a repaint
// each, far more than a fast line's cycle: a cycle must not pay that, the screen shows only
// about 30 pictures a second anyway.
#include "measure/screen_pace.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace korvo::app {

class DisplayPacer final : public QObject {
  public:
    explicit DisplayPacer(std::chrono::milliseconds interval = measure::kScreenInterval);

    // What brings the window's displays up to date with the stored view.
    void SetPush(std::function<void()> push) { push_ = std::move(push); }

    // A cycle stored a new view: pushed at once after a quiet spell, else when the interval
    // since the last push is over.
    void Request();
    // Pushes a stored view now: a transfer's last values and its closing text are never late.
    void Flush();

    bool pending() const { return pending_; }
    // Pushes so far; what a test counts instead of time.
    long pushes() const { return pushes_; }

  private:
    void Push();

    std::function<void()> push_;
    measure::ScreenPace pace_;
    QTimer timer_;
    bool pending_ = false;
    long pushes_ = 0;
};

} // namespace korvo::app
