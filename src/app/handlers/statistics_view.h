#pragma once
// The process statistics pages: fed with the value the tolerance lamp judged in every cycle of
// the measurement transfer, drawn by the windows' pushes at screen rate, restarted by START
// unless held, and filled from a recorder file on request.
#include "measure/eval_context.h"

#include <cstdint>

namespace korvo::ui {
class PanelSet;
}

namespace korvo::app {

struct AppContext;
struct StatisticsPages;

// Creates both pages hidden in the page areas of the two layouts.
void CreateStatisticsPages(ui::PanelSet& panels, StatisticsPages& pages);

// A measurement transfer starts.
void StartStatistics(AppContext& context);
// One cycle's value, against the limits the lamp used for it.
void FeedStatistics(AppContext& context, std::int32_t valueUm,
                    const measure::EvalContext& lampLimits);
// From a window's push: the page of that window, if it shows and anything changed.
void ShowStatistics(AppContext& context, bool touchWindow);

// The page toggles' pages.
void ShowDesktopStatisticsPage(AppContext& context);
void ShowTouchStatisticsPage(AppContext& context);

void BindStatisticsPages(AppContext& context);

} // namespace korvo::app
