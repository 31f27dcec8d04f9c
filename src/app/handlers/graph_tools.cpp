/*
 * Keeps every graph on the panels in one list with a file stem for its exports, and drives the
 * freeze toggles and the picture export from that list. Either freeze toggle sets both toggles and
 * every listed graph to the same frozen state. Each graph's export request renders it in the
 * chosen format and hands the bytes to the shared export-file dialog and writer.
 */
#include "app/handlers/graph_tools.h"

#include "app/app_context.h"
#include "app/handlers/export_file.h"
#include "ui/event_adapter.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchVideoPanel.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace korvo::app {
namespace {

std::vector<QPushButton*> FreezeToggles(AppContext& context) {
    ui::PanelSet& p = context.panels;
    return {p.PANEL().TOGGBTNFreeze, p.TouchGraphPanel().TOGGBTNFreeze};
}

} // namespace

// Twin graphs on the desktop and touch panels share a stem such as "strip-chart"; that is harmless
// because the default file name also carries the time.
std::vector<NamedGraph> AllGraphs(AppContext& context) {
    ui::PanelSet& p = context.panels;
    Ui::PANEL& m = p.PANEL();
    Ui::TSDPANEL& t = p.TSDPANEL();
    Ui::TouchVideoPanel& v = p.TouchVideoPanel();
    return {
        {m.GRAPHEvalMaster, QStringLiteral("master-evaluation")},
        {m.GRAPHEvalSlave, QStringLiteral("slave-evaluation")},
        {m.STRIPChart, QStringLiteral("strip-chart")},
        {m.GRAPHVideoMaster, QStringLiteral("master-video")},
        {m.GRAPHVideoSlave, QStringLiteral("slave-video")},
        {t.GRAPHposMaster, QStringLiteral("master-position")},
        {t.GRAPHposSlave, QStringLiteral("slave-position")},
        {p.TouchGraphPanel().STRIPChart, QStringLiteral("strip-chart")},
        {v.GRAPHVideoMaster, QStringLiteral("master-video")},
        {v.GRAPHVideoSlave, QStringLiteral("slave-video")},
    };
}

void SetGraphsFrozen(AppContext& context, bool frozen) {
    for (QPushButton* toggle : FreezeToggles(context)) {
        // Signals are blocked while each toggle is set, so setting the twin toggle raises no
        // change of its own, and both toggles end up showing the same state.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(frozen);
    }
    for (const NamedGraph& g : AllGraphs(context)) {
        g.graph->SetFrozen(frozen);
    }
}

// Reading the desktop toggle alone is enough because SetGraphsFrozen keeps both toggles equal.
bool GraphsFrozen(AppContext& context) {
    return context.panels.PANEL().TOGGBTNFreeze->isChecked();
}

void SaveGraph(AppContext& context, ui::GraphFrame& graph, const QString& fileStem,
               ui::GraphFileFormat format) {
    // The picture is rendered before the dialog opens, so it shows the graph as it was when the
    // export was asked for.
    const QByteArray bytes = ui::RenderGraph(graph, format);
    const ExportFileSpec spec{format == ui::GraphFileFormat::Png
                                  ? QStringLiteral("Save graph as PNG picture")
                                  : QStringLiteral("Save graph as SVG drawing"),
                              fileStem, ui::GraphFileSuffix(format),
                              QStringLiteral("Graph file already exists - overwrite ?")};
    if (const auto path = ChooseExportFile(context, spec)) {
        WriteExportFile(context, *path, bytes, QStringLiteral("Graph not saved"));
    }
}

void BindGraphTools(AppContext& context) {
    for (QPushButton* toggle : FreezeToggles(context)) {
        ui::Bind(toggle, [&context, toggle](int event) {
            if (event == ui::kEventCommit) {
                SetGraphsFrozen(context, toggle->isChecked());
            }
        });
    }
    for (const NamedGraph& g : AllGraphs(context)) {
        // The graph is captured by value, so each lambda keeps its own pointer and stem, and the
        // connection is tied to the graph itself, so it ends when the graph does.
        QObject::connect(g.graph, &ui::GraphFrame::exportRequested, g.graph,
                         [&context, g](ui::GraphFileFormat format) {
                             SaveGraph(context, *g.graph, g.fileStem, format);
                         });
    }
}

} // namespace korvo::app
