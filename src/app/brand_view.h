#pragma once
// The brand block at the head of the main window: logo area colour, logo bitmap and the
// maker and program texts.
#include "ui/panel_set.h"

#include <QString>

namespace korvo::app {

// Shows the block of `brand`; a missing or unreadable bitmap leaves the logo empty and the
// texts are placed all the same. A brand outside 0 to 3 shows nothing.
void ShowBrandBlock(ui::PanelSet& panels, int brand, const QString& programDir);

} // namespace korvo::app
