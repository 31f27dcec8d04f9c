#pragma once
// What every handler works with: the program state, the panels, the status places, the ways to
// the sensor, the owner of the link and the popups. One instance, owned by the Application.
#include "app/app_state.h"
#include "app/link_access.h"
#include "app/link_control.h"
#include "app/paced_displays.h"
#include "app/plant_publishing.h"
#include "app/popups.h"
#include "app/statistics_pages.h"
#include "app/status_lines.h"
#include "ui/panel_set.h"

namespace korvo::app {

struct AppContext {
    AppState& state;
    ui::PanelSet& panels;
    StatusLines& status;
    LinkControl& link;
    Popups& popups;
    LinkAccess& access;
    PacedDisplays& displays;
    StatisticsPages& statistics;
    PlantPublishing& publishing;
};

// Multi-step link work holds the link while this lives; requests kept meanwhile are served
// once the last one ends.
using LinkOperationScope = LinkAccess::OperationScope;

} // namespace korvo::app
