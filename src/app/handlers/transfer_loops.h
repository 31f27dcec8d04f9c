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

// A start kept while other link work held the link, once the link is free.
void RunQueuedTransfer(AppContext& context);

} // namespace korvo::app
