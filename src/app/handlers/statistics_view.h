#pragma once
// The process statistics pages: fed with the value the tolerance lamp judged in every cycle of
// the measurement transfer, drawn by a pacer of their own four times a second (and at once when
// a transfer ends), restarted by START unless held, and filled from a recorder file on request.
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
// One cycle's value, against the limits the lamp used for it. The statistics pacer
// (`displays.statisticsPacer`) then rewrites each page that shows.
void FeedStatistics(AppContext& context, std::int32_t valueUm,
                    const measure::EvalContext& lampLimits);

// The page toggles' pages.
void ShowDesktopStatisticsPage(AppContext& context);
void ShowTouchStatisticsPage(AppContext& context);

void BindStatisticsPages(AppContext& context);

} // namespace korvo::app
