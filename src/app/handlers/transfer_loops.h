#pragma once
// The continuous transfers of the main window. Each runs its loop inside the callback of the
// button that started it, sleeping in the link's reply waits, until TransferState leaves 0;
// buttons pressed meanwhile leave request flags that the loop serves after its cycle.
namespace korvo::app {

struct AppContext;

// START: one measured-value frame per cycle, shown with the strip chart.
void RunMeasurementTransfer(AppContext& context);

// VIDEO: a measured-value frame and both video lines per cycle, shown with the video graphs.
void RunVideoTransfer(AppContext& context);

// Both loops end here: buttons usable again and the reason on the main status line.
void EndTransfer(AppContext& context);

// STOP: a start asked for while a loop was still finishing (or while other link work held the
// link) is dropped.
void DropQueuedTransferStart();

} // namespace korvo::app
