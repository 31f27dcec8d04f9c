#include "app/handlers/graph_tools.h"

#include "app/app_context.h"
#include "app/file_places.h"
#include "ui/event_adapter.h"
#include "ui/graphs/eval_graph.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui/graphs/video_graph.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>

namespace korvo::app {
namespace {

std::vector<QPushButton*> FreezeToggles(AppContext& context) {
    ui::PanelSet& p = context.panels;
    return {p.PANEL().TOGGBTNFreeze, p.TouchGraphPanel().TOGGBTNFreeze};
}

FileDialogSpec GraphFileDialog(const AppContext& context, const QString& fileStem,
                               ui::GraphFileFormat format) {
    const QString suffix = ui::GraphFileSuffix(format);
    FileDialogSpec spec;
    spec.title = format == ui::GraphFileFormat::Png ? QStringLiteral("Save graph as PNG picture")
                                                    : QStringLiteral("Save graph as SVG drawing");
    spec.directory = DocumentsFolder(context.state);
    // The time in the name keeps one save from overwriting the last one unasked.
    spec.defaultName =
        QStringLiteral("korvo-%1-%2.%3")
            .arg(fileStem, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")),
                 suffix);
    spec.filter = QStringLiteral("*.") + suffix;
    spec.confirmLabel = QStringLiteral("Save");
    spec.forcedSuffix = suffix;
    return spec;
}

QString WithSuffix(const QString& path, const QString& suffix) {
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0
               ? path
               : path + QLatin1Char('.') + suffix;
}

} // namespace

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
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(frozen);
    }
    for (const NamedGraph& g : AllGraphs(context)) {
        g.graph->SetFrozen(frozen);
    }
}

bool GraphsFrozen(AppContext& context) {
    return context.panels.PANEL().TOGGBTNFreeze->isChecked();
}

void SaveGraph(AppContext& context, ui::GraphFrame& graph, const QString& fileStem,
               ui::GraphFileFormat format) {
    const QByteArray bytes = ui::RenderGraph(graph, format);
    const auto chosen = context.popups.ChooseSaveFile(GraphFileDialog(context, fileStem, format));
    if (!chosen) {
        return;
    }
    const QString path = WithSuffix(*chosen, ui::GraphFileSuffix(format));
    if (QFileInfo::exists(path) &&
        !context.popups.AskYesNo(QStringLiteral("ATTENTION!"),
                                 QStringLiteral("Graph file already exists - overwrite ?"))) {
        return;
    }
    const QString failure = ui::WriteGraphFile(path, bytes);
    if (!failure.isEmpty()) {
        context.popups.Message(QStringLiteral("Graph not saved"),
                               QStringLiteral("The graph could not be saved to\n%1\n%2")
                                   .arg(QDir::toNativeSeparators(path), failure));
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
        QObject::connect(g.graph, &ui::GraphFrame::exportRequested, g.graph,
                         [&context, g](ui::GraphFileFormat format) {
                             SaveGraph(context, *g.graph, g.fileStem, format);
                         });
    }
}

} // namespace korvo::app
