#include "app/handlers/transfer_loops.h"

#include "app/app_context.h"
#include "app/handlers/main_buttons.h"
#include "app/handlers/measurement_values.h"
#include "app/handlers/scope_displays.h"
#include "link/link_wording.h"
#include "link/measurement_request.h"
#include "link/orders.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace korvo::app {
namespace {

enum class TransferKind { Measurement, Video };

// One loop at a time owns the link. A start asked for while a loop is still finishing its
// cycle (STOP, then START before the last reply came) or while other link work holds the link
// waits for it instead of opening a second exchange beside the first.
bool loopActive = false;
std::optional<TransferKind> queuedStart;
constexpr int kQueuedStartRetryMs = 20;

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
    return link.Exchange(order, 0) == 1 && link.ReplyData().size() >= bytes;
}

// A close of the window ends the wait at once; that is a stop, not a failed line.
bool EndedByQuit(AppState& s) {
    if (!s.link.QuitRequested()) {
        return false;
    }
    s.transferState = kTransferStopped;
    return true;
}

void Fail(AppContext& context, std::string_view text) {
    if (EndedByQuit(context.state)) {
        return;
    }
    context.status.ShowMain(text);
    context.state.transferState = kTransferFailed;
}

void DimStartControls(AppContext& context) {
    Ui::PANEL& m = context.panels.PANEL();
    for (QWidget* w : {m.BTNRun, m.BTNVideo, m.BTNGet}) {
        w->setEnabled(false);
    }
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
    return !EndedByQuit(s);
}

void MeasurementLoop(AppContext& context) {
    AppState& s = context.state;
    ShowMeasurementGraphs(context);
    DimStartControls(context);
    context.panels.RecorderPanel().CBTNStartRecord->setEnabled(false);
    s.transferState = kTransferRunning;
    ArrowText arrow;
    while (s.transferState == kTransferRunning && MeasurementCycle(context, arrow)) {
    }
    EndTransfer(context);
}

bool VideoCycle(AppContext& context, ArrowText& arrow) {
    AppState& s = context.state;
    if (link::RequestMeasurement(s.link, s.measurement, s.transferState) != 1 ||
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
    return !EndedByQuit(s);
}

void VideoLoop(AppContext& context) {
    AppState& s = context.state;
    ShowVideoGraphs(context);
    DimStartControls(context);
    s.videoRequested = true;
    s.transferState = kTransferRunning;
    ArrowText arrow;
    while (s.transferState == kTransferRunning && VideoCycle(context, arrow)) {
    }
    // No video transfer runs any longer, whatever ended it.
    s.videoRequested = false;
    EndTransfer(context);
}

void RunQueuedStart(AppContext& context);

void RunTransfer(AppContext& context, TransferKind kind) {
    if (loopActive || context.state.LinkInUse()) {
        queuedStart = kind;
        if (!loopActive) {
            QTimer::singleShot(kQueuedStartRetryMs, context.panels.Widget(ui::PanelId::PANEL),
                               [&context] { RunQueuedStart(context); });
        }
        return;
    }
    loopActive = true;
    std::optional<TransferKind> next = kind;
    while (next && !context.state.link.QuitRequested()) {
        queuedStart.reset();
        if (*next == TransferKind::Measurement) {
            MeasurementLoop(context);
        } else {
            VideoLoop(context);
        }
        next = queuedStart;
    }
    queuedStart.reset();
    loopActive = false;
}

void RunQueuedStart(AppContext& context) {
    if (queuedStart && !loopActive) {
        RunTransfer(context, *queuedStart);
    }
}

} // namespace

void RunMeasurementTransfer(AppContext& context) {
    RunTransfer(context, TransferKind::Measurement);
}

void RunVideoTransfer(AppContext& context) {
    RunTransfer(context, TransferKind::Video);
}

void EndTransfer(AppContext& context) {
    AppState& s = context.state;
    Ui::PANEL& m = context.panels.PANEL();
    for (QWidget* w : {m.BTNStop, m.BTNVideo, m.BTNRun, m.BTNSend, m.BTNGet}) {
        w->setEnabled(true);
    }
    // Saving a threshold exists only in AUTO; the page's selector says which mode is chosen.
    Ui::Para1Panel& masterPage = context.panels.Para1Panel();
    masterPage.CBTNSaveVideoThresholdA->setEnabled(masterPage.DROPvthdmodeA->currentIndex() == 1);
    context.status.ShowMain(s.transferState == kTransferFailed ? "Timeout RS232 Line!"
                                                               : "Data-Transfer Stopped!");
    if (s.transferState == kTransferRunning) {
        s.transferState = kTransferStopped;
    }
}

void DropQueuedTransferStart() {
    queuedStart.reset();
}

} // namespace korvo::app
