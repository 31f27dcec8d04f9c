/*
 * Runs the page toggles of the main window as a radio group, the zoom and graph-type controls of
 * the strip chart, and the help popups of the video graphs. One table, kPages, pairs each page's
 * widget getter with its toggle. PageToggle drives all six page handlers from that table by index.
 * The zoom state lives in AppState and is mirrored to the zoom toggles of both layouts by
 * ShowZoom. BindPageToggles connects all these handlers, and the zoom and graph-type handlers
 * serve both layouts' controls.
 */
#include "app/handlers/page_toggles.h"

#include "app/app_context.h"
#include "app/handlers/help_box.h"
#include "app/handlers/scope_displays.h"
#include "app/handlers/statistics_view.h"
#include "ui/event_adapter.h"
#include "ui/statistics_page.h"
#include "ui_PANEL.h"
#include "ui_TouchGraphPanel.h"

#include <QComboBox>
#include <QPushButton>
#include <array>

namespace korvo::app {
namespace {

// Pairs a page's widget getter with a pointer to its toggle member in Ui::PANEL. That lets one
// table both uncheck toggles and hide widgets.
struct Page {
    QWidget* (*widget)(AppContext&);
    QPushButton* Ui::PANEL::*toggle;
};

// One instance per panel id, so each page fits the plain function pointer in Page.
template <ui::PanelId id> QWidget* PanelOf(AppContext& context) {
    return context.panels.Widget(id);
}

QWidget* StatisticsPageOf(AppContext& context) {
    return context.statistics.desktop;
}

// The statistics page is not one of the specified panels; it toggles with them all the same.
constexpr std::array<Page, 6> kPages{{
    {&PanelOf<ui::PanelId::Para0Panel>, &Ui::PANEL::TOGGBTN_Para0},
    {&PanelOf<ui::PanelId::Para1Panel>, &Ui::PANEL::TOGGBTN_Para1},
    {&PanelOf<ui::PanelId::Para2Panel>, &Ui::PANEL::TOGGBTN_Para2},
    {&PanelOf<ui::PanelId::CalibPanel>, &Ui::PANEL::TOGGBTN_Calib},
    {&PanelOf<ui::PanelId::RecorderPanel>, &Ui::PANEL::TOGGBTN_Recorder},
    {&StatisticsPageOf, &Ui::PANEL::TOGGBTN_Statistics},
}};
// Must equal the statistics entry's position in kPages, because PageToggle tests it to pick the
// statistics path.
constexpr std::size_t kStatisticsPage = 5;

// The left click only unchecks the other toggles, so the group looks exclusive at once. The commit
// then re-checks the chosen toggle, hides every other page and shows the chosen one.
void PageToggle(AppContext& context, int event, std::size_t chosen) {
    Ui::PANEL& m = context.panels.PANEL();
    if (event == ui::kEventLeftClick) {
        for (std::size_t i = 0; i < kPages.size(); ++i) {
            if (i != chosen) {
                (m.*kPages[i].toggle)->setChecked(false);
            }
        }
    } else if (event == ui::kEventCommit) {
        // The group always has one page on, also when its own toggle was clicked again.
        (m.*kPages[chosen].toggle)->setChecked(true);
        for (std::size_t i = 0; i < kPages.size(); ++i) {
            if (i != chosen) {
                kPages[i].widget(context)->hide();
            }
        }
        // The statistics page is not shown or raised here; ShowDesktopStatisticsPage shows it
        // instead.
        if (chosen == kStatisticsPage) {
            ShowDesktopStatisticsPage(context);
            return;
        }
        QWidget* page = kPages[chosen].widget(context);
        page->show();
        page->raise();
    }
}

} // namespace

// The indices 0 to 4 passed by these handlers follow the order of kPages.
void CC_TOGGBTN_Para0(AppContext& context, int event) {
    PageToggle(context, event, 0);
}
void CC_TOGGBTN_Para1(AppContext& context, int event) {
    PageToggle(context, event, 1);
}
void CC_TOGGBTN_Para2(AppContext& context, int event) {
    PageToggle(context, event, 2);
}
void CC_TOGGBTN_Calib(AppContext& context, int event) {
    PageToggle(context, event, 3);
}
void CC_TOGGBTN_Recorder(AppContext& context, int event) {
    PageToggle(context, event, 4);
}
void CC_TOGGBTN_Statistics(AppContext& context, int event) {
    PageToggle(context, event, kStatisticsPage);
}

// Both toggles are set from context.state.zoom, so the layout not in use matches when it is
// switched to.
void ShowZoom(AppContext& context) {
    context.panels.PANEL().TOGGBTNZoom->setChecked(context.state.zoom);
    context.panels.TouchGraphPanel().TOGGBTNZoom->setChecked(context.state.zoom);
}

void CC_TOGGBTNZoom(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    ui::PanelSet& p = context.panels;
    // Only the toggle of the layout in use is read. ShowZoom then copies the result to the other.
    const QPushButton* toggle =
        context.state.touchMode ? p.TouchGraphPanel().TOGGBTNZoom : p.PANEL().TOGGBTNZoom;
    context.state.zoom = toggle->isChecked();
    ShowZoom(context);
    ShowIdleStripCharts(context);
}

void CC_RINGgtype(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    ui::PanelSet& p = context.panels;
    const QComboBox* ring =
        context.state.touchMode ? p.TouchGraphPanel().RINGgtype : p.PANEL().RINGgtype;
    // Zooming needs a millimetre band; the pixel scale has none.
    if (ring->currentIndex() == 0) {
        context.state.zoom = false;
        ShowZoom(context);
    }
    // The chart shows the chosen axis at once, not only from the next measurement cycle.
    ShowIdleStripCharts(context);
}

// A right click toggles the help for this graph; every other event is ignored.
void CC_GRAPHVideoMaster(AppContext& context, int event) {
    if (event == ui::kEventRightClick) {
        ToggleHelp(context, HelpTopic::VideoGraphMaster, context.panels.PANEL().GRAPHVideoMaster);
    }
}

void CC_GRAPHVideoSlave(AppContext& context, int event) {
    if (event == ui::kEventRightClick) {
        ToggleHelp(context, HelpTopic::VideoGraphSlave, context.panels.PANEL().GRAPHVideoSlave);
    }
}

// Both zoom toggles share CC_TOGGBTNZoom and both rings share CC_RINGgtype. The lambdas capture
// the context by reference, so it must outlive the bound controls.
void BindPageToggles(AppContext& context) {
    using Handler = void (*)(AppContext&, int);
    Ui::PANEL& m = context.panels.PANEL();
    Ui::TouchGraphPanel& g = context.panels.TouchGraphPanel();
    const std::pair<QWidget*, Handler> bindings[] = {
        {m.TOGGBTN_Para0, &CC_TOGGBTN_Para0},
        {m.TOGGBTN_Para1, &CC_TOGGBTN_Para1},
        {m.TOGGBTN_Para2, &CC_TOGGBTN_Para2},
        {m.TOGGBTN_Calib, &CC_TOGGBTN_Calib},
        {m.TOGGBTN_Recorder, &CC_TOGGBTN_Recorder},
        {m.TOGGBTN_Statistics, &CC_TOGGBTN_Statistics},
        {m.TOGGBTNZoom, &CC_TOGGBTNZoom},
        {g.TOGGBTNZoom, &CC_TOGGBTNZoom},
        {m.RINGgtype, &CC_RINGgtype},
        {g.RINGgtype, &CC_RINGgtype},
        {m.GRAPHVideoMaster, &CC_GRAPHVideoMaster},
        {m.GRAPHVideoSlave, &CC_GRAPHVideoSlave},
    };
    for (const auto& [control, handler] : bindings) {
        ui::Bind(control, [&context, handler](int event) { handler(context, event); });
    }
}

} // namespace korvo::app
