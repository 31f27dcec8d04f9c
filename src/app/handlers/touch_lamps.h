#pragma once
// The tolerance lamps of the touch layout's numeric and graph pages. Off is their idle look:
// a page change, a start and STOP all return them there before a cycle lights one again.
namespace korvo::ui {
class PanelSet;
}

namespace korvo::app {

enum class TouchLampPage { Num, Graph };

void SwitchToleranceLampsOff(ui::PanelSet& panels, TouchLampPage page);

} // namespace korvo::app
