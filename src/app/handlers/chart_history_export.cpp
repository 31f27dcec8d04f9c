#include "app/handlers/chart_history_export.h"

#include "app/app_context.h"
#include "app/handlers/export_file.h"
#include "recorder/strip_chart_csv.h"
#include "ui/graphs/strip_chart_widget.h"
#include "ui_PANEL.h"
#include "ui_TouchGraphPanel.h"

#include <QDateTime>
#include <string>
#include <vector>

namespace korvo::app {

namespace {

// ISO 8601 local date and time to the millisecond, with its offset from UTC so that a file read
// elsewhere still names the instant.
std::string IsoLocalTime(std::int64_t msSinceEpoch) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

void SaveChartHistory(AppContext& context) {
    const AppState& s = context.state;
    // Taken when asked, so the file holds the chart of that moment however long the dialog
    // stays open while the transfer goes on.
    std::vector<std::string> times;
    times.reserve(s.chartTimes.times().size());
    for (const std::int64_t ms : s.chartTimes.times()) {
        times.push_back(ms == 0 ? std::string() : IsoLocalTime(ms));
    }
    const std::string csv = recorder::StripChartCsv(s.chartHistory, times);
    const ExportFileSpec spec{QStringLiteral("Save strip-chart history as CSV"),
                              QStringLiteral("strip-chart"), QStringLiteral("csv"),
                              QStringLiteral("CSV file already exists - overwrite ?")};
    if (const auto path = ChooseExportFile(context, spec)) {
        WriteExportFile(context, *path, QByteArray::fromStdString(csv),
                        QStringLiteral("History not saved"));
    }
}

void BindChartHistoryExport(AppContext& context) {
    for (ui::StripChart* chart :
         {context.panels.PANEL().STRIPChart, context.panels.TouchGraphPanel().STRIPChart}) {
        chart->OfferCsvExport(true);
        QObject::connect(chart, &ui::GraphFrame::csvExportRequested, chart,
                         [&context] { SaveChartHistory(context); });
    }
}

} // namespace korvo::app
