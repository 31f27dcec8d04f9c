#pragma once
// FREEZE and the graphs' save menu. FREEZE holds what every graph of both layouts shows (the
// evaluation and position graphs, the strip charts, the video graphs) while the transfer goes
// on; the values, lamps and status lines keep running, and the strip-chart history keeps
// collecting, so a release shows the newest picture at once. The twin toggles of the two
// layouts always show the same state.
#include "ui/graphs/graph_file.h"

#include <QString>
#include <vector>

namespace korvo::ui {
class GraphFrame;
}

namespace korvo::app {

struct AppContext;

struct NamedGraph {
    ui::GraphFrame* graph;
    QString fileStem; // the default file name's start, e.g. "strip-chart"
};

std::vector<NamedGraph> AllGraphs(AppContext& context);

void SetGraphsFrozen(AppContext& context, bool frozen);
bool GraphsFrozen(AppContext& context);

// Asks where to save what the graph shows now and writes it there; a failure is said in a
// message that names the file and the reason.
void SaveGraph(AppContext& context, ui::GraphFrame& graph, const QString& fileStem,
               ui::GraphFileFormat format);

void BindGraphTools(AppContext& context);

} // namespace korvo::app
