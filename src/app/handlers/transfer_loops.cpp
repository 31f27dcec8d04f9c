#include "app/handlers/transfer_loops.h"

#include "app/app_context.h"
#include "app/handlers/main_buttons.h"
#include "app/handlers/measurement_values.h"
#include "app/handlers/scope_displays.h"
#include "link/link_wording.h"
#include "link/measurement_request.h"
#include "link/orders.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <string_view>

namespace korvo::app {
namespace {

constexpr link::LinkWording kMeasurementFailure{"Timeout RS232-Line!", "Timeout TCP-Server-error!"};
// The video loop says RS232 on every link, since the first firmware.
constexpr std::string_view kVideoFailure = "Timeout RS232-Line!";

class ArrowText {
  public:
    // The arrow turns every cycle so that a running line is visible on the status line.
    std::string_view Next() {
        outbound_ = !outbound_;
        return outbound_ ? "Transmission successful  ---> Line Ok!"
                         : "Transmission successful <---  Line Ok!";
    }

  private:
    bool outbound_ = false;
};

void ShowCycleStatus(AppContext& context, ArrowText& arrow) {
    const std::string_view text = arrow.Next();
    context.state.link.Status().Set(text);
    context.status.ShowMain(text);
}

// The order's reply with at least `bytes` data bytes; an error reply or a short one is a
// failed exchange like a missing one.
bool ExchangeFor(link::SensorLink& link, std::uint8_t order, std::size_t bytes) {
    return Succeeded(link.Exchange(order, 0)) && link.ReplyData().size() >= bytes;
}

// A close of the window ends the wait at once; that is a stop, not a failed line.
bool EndedByQuit(AppContext& context) {
    if (!context.state.link.QuitRequested()) {
        return false;
    }
    context.access.StopTransfer();
    return true;
}

void Fail(AppContext& context, std::string_view text) {
    if (EndedByQuit(context)) {
        return;
    }
    context.status.ShowMain(text);
    context.access.FailTransfer();
}

// One measurement cycle; false when the loop has to end.
bool MeasurementCycle(AppContext& context, ArrowText& arrow) {
    AppState& s = context.state;
    if (!ExchangeFor(s.link, link::kOrderMeasurement, measure::MeasurementFrame::kSize)) {
        Fail(context, kMeasurementFailure.For(s.link));
        return false;
    }
    ShowCycleStatus(context, arrow);
    std::copy_n(s.link.ReplyData().begin(), s.measurement.bytes().size(),
                s.measurement.bytes().begin());
    ShowMeasurement(context);
    UpdateStripChart(context);
    ServiceRequestFlags(context);
    return !EndedByQuit(context);
}

void MeasurementLoop(AppContext& context) {
    ShowMeasurementGraphs(context);
    context.access.BeginTransfer(TransferKind::Measurement);
    ArrowText arrow;
    while (context.access.TransferRunning() && MeasurementCycle(context, arrow)) {
    }
    EndTransfer(context);
}

bool VideoCycle(AppContext& context, ArrowText& arrow) {
    AppState& s = context.state;
    if (!Succeeded(link::RequestMeasurement(s.link, s.measurement)) ||
        !ExchangeFor(s.link, link::kOrderVideo, measure::VideoFrame::kSize)) {
        Fail(context, kVideoFailure);
        return false;
    }
    ShowCycleStatus(context, arrow);
    std::copy_n(s.link.ReplyData().begin(), s.video.bytes().size(), s.video.bytes().begin());
    ShowMeasurement(context);
    PlotVideoGraphs(context);
    ServiceRequestFlags(context);
    QCoreApplication::processEvents();
    return !EndedByQuit(context);
}

void VideoLoop(AppContext& context) {
    AppState& s = context.state;
    ShowVideoGraphs(context);
    s.videoRequested = true;
    context.access.BeginTransfer(TransferKind::Video);
    ArrowText arrow;
    while (context.access.TransferRunning() && VideoCycle(context, arrow)) {
    }
    // No video transfer runs any longer, whatever ended it.
    s.videoRequested = false;
    EndTransfer(context);
}

// One loop at a time holds the link. A start asked for while a loop is still finishing its
// cycle (STOP, then START before the last reply came) or while other link work holds the link
// is kept by the link's owner and runs when the link is free, never beside the other.
void RunTransfer(AppContext& context, TransferKind kind) {
    const LinkAction action =
        kind == TransferKind::Measurement ? LinkAction::StartMeasurement : LinkAction::StartVideo;
    if (context.access.Ask(action).verdict != AccessVerdict::RunNow) {
        return;
    }
    std::optional<TransferKind> next = kind;
    while (next && !context.state.link.QuitRequested()) {
        if (*next == TransferKind::Measurement) {
            MeasurementLoop(context);
        } else {
            VideoLoop(context);
        }
        next = context.access.TakeQueuedStart();
    }
    context.access.DropQueuedStart();
}

} // namespace

void RunMeasurementTransfer(AppContext& context) {
    RunTransfer(context, TransferKind::Measurement);
}

void RunVideoTransfer(AppContext& context) {
    RunTransfer(context, TransferKind::Video);
}

void RunQueuedTransfer(AppContext& context) {
    if (!context.access.Free()) {
        return;
    }
    if (const std::optional<TransferKind> start = context.access.TakeQueuedStart()) {
        RunTransfer(context, *start);
    }
}

void EndTransfer(AppContext& context) {
    const bool failed = context.access.transferState() == TransferState::Failed;
    // The owner's change hook brings the buttons back.
    context.access.EndTransfer();
    context.status.ShowMain(failed ? "Timeout RS232 Line!" : "Data-Transfer Stopped!");
}

} // namespace korvo::app
