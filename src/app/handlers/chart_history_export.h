#pragma once
// The strip charts' history as CSV, from the charts' save menu beside the pictures: the points
// the chart holds, each with the time its cycle took it.
namespace korvo::app {

struct AppContext;

void SaveChartHistory(AppContext& context);
void BindChartHistoryExport(AppContext& context);

} // namespace korvo::app
