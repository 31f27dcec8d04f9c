#pragma once
// The named groups of controls that link work dims and brings back, in one place, so that a
// new loop or button cannot forget one of them.
#include "link/link_access_rules.h"
#include "ui/panel_set.h"

namespace korvo::app {

enum class ControlSet {
    // What a starting transfer dims on the main window: no second start, no get beside it.
    TransferStart,
    // What an ending transfer brings back on the main window.
    TransferEnd,
    // What STOP brings back on the main window, with the recorder's start.
    DesktopStop,
    // What STOP brings back on the touch window.
    TouchStop,
    // What the touch measurement transfer dims: no second start, no get beside it.
    TouchMeasurementStart,
    // What the touch video transfer dims: everything STOP brings back.
    TouchVideoStart,
    // What a disconnect dims: nothing that needs the sensor stays usable.
    Disconnected,
    // What the recorder's stop brings back.
    RecorderStop,
    // What the touch recorder page dims and every other touch page brings back: the transfer
    // controls and the idle mark beside them.
    TouchPageTransfer,
    // What an accepted device brings back on the main window after a connect.
    Connected,
    // What a device check dims for a device it refuses and frees for one it accepts: the buttons
    // that talk to the sensor, on both main windows.
    LinkButtons,
    // Accepting the connection settings, on both connection boxes: usable once they changed.
    AcceptSettings,
    // The video threshold mode selectors, for firmware without video modes.
    VideoModeSelectors,
    // What an XFLASH job dims while it holds the link: nothing may change the tables under it.
    XFlashJob,
    // What a running recording keeps as it was started: its file and its plan.
    RecordingInputs,
    TouchRecordingInputs,
};

void SetControlsEnabled(ui::PanelSet& panels, ControlSet set, bool enabled);

// The change hook of the link's owner: controls follow the holder.
void UpdateLinkControls(ui::PanelSet& panels, link::LinkHolder before, link::LinkHolder now);

} // namespace korvo::app
