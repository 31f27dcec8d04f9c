#pragma once
// What the touch layout shows while its measurement or video transfer runs: the page it
// brings up, the lamps and buttons it sets at the start, and what each cycle updates. The
// loops themselves are those of the main window.
namespace korvo::cycle {
struct CycleResult;
}

namespace korvo::app {

struct AppContext;

void StartTouchMeasurementViews(AppContext& context);
// The value display, then the strip chart.
void ShowTouchMeasurementCycle(AppContext& context, cycle::CycleResult& result);

void StartTouchVideoViews(AppContext& context);
// The value display, and for the next push the video page's graphs and the main window's
// video graphs emptied.
void ShowTouchVideoCycle(AppContext& context, cycle::CycleResult& result);

// However a touch transfer ended (STOP, a page that ends it, a failed exchange), the window no
// longer looks as if it ran: Run and Video idle, the STOPPED label shown. The buttons stay as
// the end left them; after a failure STOP brings them back.
void ShowTouchTransferEnded(AppContext& context);

} // namespace korvo::app
