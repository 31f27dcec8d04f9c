#include "app/handlers/transfer_loops.h"

#include "app/app_context.h"
#include "app/handlers/main_buttons.h"
#include "app/handlers/measurement_values.h"
#include "app/handlers/scope_displays.h"
#include "app/handlers/statistics_view.h"
#include "app/handlers/touch_transfer_views.h"
#include "app/handlers/transfer_cycle.h"
#include "cycle/measurement_cycle.h"
#include "link/link_wording.h"

#include <optional>
#include <string_view>
#include <utility>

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

// What a loop shows, by layout: one loop body serves the main window and the touch layout.
// A cycle stores its displays; the window's pacer writes them at screen rate.
struct TransferViews {
    void (*start)(AppContext&);                           // before the first cycle
    void (*storeCycle)(AppContext&, cycle::CycleResult&); // after a good cycle
    void (*end)(AppContext&);                             // gives the link back
    bool touch; // the window whose status line and pacer the loop uses
};

void StoreDesktopMeasurementCycle(AppContext& context, cycle::CycleResult& result) {
    StoreMeasurement(context, std::move(result.view));
    StoreChartPoint(context, false, result.valueUm);
}

void StoreDesktopVideoCycle(AppContext& context, cycle::CycleResult& result) {
    StoreMeasurement(context, std::move(result.view));
    context.displays.main.video = true;
}

// The touch measurement transfer ends with the main window's closing step as well.
void EndTouchMeasurement(AppContext& context) {
    ShowTouchTransferEnded(context);
    EndTransfer(context);
}

// The touch video transfer has no closing step of its own: STOP brings its buttons back.
void EndTouchVideo(AppContext& context) {
    ShowTouchTransferEnded(context);
    context.access.EndTransfer();
}

const TransferViews& ViewsFor(TransferKind kind, bool touchMode) {
    static const TransferViews kDesktopMeasurement{
        &ShowMeasurementGraphs, &StoreDesktopMeasurementCycle, &EndTransfer, false};
    static const TransferViews kDesktopVideo{&ShowVideoGraphs, &StoreDesktopVideoCycle,
                                             &EndTransfer, false};
    static const TransferViews kTouchMeasurement{
        &StartTouchMeasurementViews, &ShowTouchMeasurementCycle, &EndTouchMeasurement, true};
    static const TransferViews kTouchVideo{&StartTouchVideoViews, &ShowTouchVideoCycle,
                                           &EndTouchVideo, true};
    if (kind == TransferKind::Measurement) {
        return touchMode ? kTouchMeasurement : kDesktopMeasurement;
    }
    return touchMode ? kTouchVideo : kDesktopVideo;
}

// A STOP or page change that came while the reply was awaited has written its own text; the
// cycle it let finish does not cover that with an arrow.
void ShowCycleStatus(AppContext& context, link::SensorLink& link, const TransferViews& views,
                     ArrowText& arrow) {
    if (!context.access.TransferRunning()) {
        return;
    }
    const std::string_view text = arrow.Next();
    link.Status().Set(text);
    context.status.StoreCycleText(views.touch, text);
    context.displays.PacerOf(views.touch).Request();
}

// A close of the window ends the wait at once; that is a stop, not a failed line.
bool EndedByQuit(AppContext& context, const link::SensorLink& link) {
    if (!link.QuitRequested()) {
        return false;
    }
    context.access.StopTransfer();
    return true;
}

void Fail(AppContext& context, const link::SensorLink& link, const TransferViews& views,
          std::string_view text) {
    if (EndedByQuit(context, link)) {
        return;
    }
    context.status.ShowLayout(views.touch, text);
    context.access.FailTransfer();
}

// What every good cycle of either loop does after its exchanges; false when the loop has to
// end.
bool ShowCycle(AppContext& context, link::SensorLink& link, const TransferViews& views,
               ArrowText& arrow, cycle::CycleResult& result) {
    ShowCycleStatus(context, link, views, arrow);
    if (result.kind == cycle::CycleKind::Measurement) {
        FeedStatistics(context, result.valueUm, result.lampLimits);
    }
    views.storeCycle(context, result);
    ServiceRequestFlags(context);
    return !EndedByQuit(context, link);
}

void MeasurementLoop(AppContext& context) {
    const TransferViews& views = ViewsFor(TransferKind::Measurement, context.state.touchMode);
    StartStatistics(context);
    views.start(context);
    link::SensorLink& link = context.access.BeginTransfer(TransferKind::Measurement);
    cycle::MeasurementCycle step = TransferCycle(context);
    ArrowText arrow;
    while (context.access.TransferRunning()) {
        cycle::CycleResult result = step.Measure(link);
        if (!result.Ok()) {
            Fail(context, link, views, kMeasurementFailure.For(link));
            break;
        }
        if (!ShowCycle(context, link, views, arrow, result)) {
            break;
        }
    }
    // However the loop ended, the last cycle's values are on the displays before its closing
    // text.
    context.displays.Flush();
    views.end(context);
}

void VideoLoop(AppContext& context) {
    AppState& s = context.state;
    const TransferViews& views = ViewsFor(TransferKind::Video, s.touchMode);
    views.start(context);
    s.videoRequested = true;
    link::SensorLink& link = context.access.BeginTransfer(TransferKind::Video);
    cycle::MeasurementCycle step = TransferCycle(context);
    ArrowText arrow;
    while (context.access.TransferRunning()) {
        cycle::CycleResult result = step.MeasureWithVideo(link, s.video);
        if (!result.Ok()) {
            Fail(context, link, views, kVideoFailure);
            break;
        }
        if (!ShowCycle(context, link, views, arrow, result)) {
            break;
        }
    }
    // No video transfer runs any longer, whatever ended it.
    s.videoRequested = false;
    context.displays.Flush();
    views.end(context);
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
    while (next && !context.access.Link().QuitRequested()) {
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

// The link-lost event went to the plant with the failed cycle, in every loop.
void EndTransfer(AppContext& context) {
    const bool failed = context.access.transferState() == TransferState::Failed;
    // The owner's change hook brings the buttons back.
    context.access.EndTransfer();
    context.publishing.Modbus().MeasuringStopped();
    context.status.ShowMain(failed ? "Timeout RS232 Line!" : "Data-Transfer Stopped!");
}

} // namespace korvo::app
