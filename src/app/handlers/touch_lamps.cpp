/*
 * Turns off the three tolerance lamps of either the numeric or the graph touch page, choosing the
 * page's generated form by the page argument.
 */
#include "app/handlers/touch_lamps.h"

#include "ui/control_style.h"
#include "ui/panel_set.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"

#include <QLabel>
#include <array>

namespace korvo::app {
namespace {

// Both page forms name their lamps alike, so one template serves either page; the order is high,
// ok, low.
template <typename Page> std::array<QLabel*, 3> ToleranceLamps(Page& page) {
    return {page.LEDtolHigh, page.LEDtolOk, page.LEDtolLow};
}

} // namespace

void SwitchToleranceLampsOff(ui::PanelSet& panels, TouchLampPage page) {
    const std::array<QLabel*, 3> lamps = page == TouchLampPage::Num
                                             ? ToleranceLamps(panels.TouchNumPanel())
                                             : ToleranceLamps(panels.TouchGraphPanel());
    for (QLabel* lamp : lamps) {
        ui::SetLamp(lamp, false, 0);
    }
}

} // namespace korvo::app
