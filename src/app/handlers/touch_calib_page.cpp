#include "app/handlers/touch_calib_page.h"

#include "app/app_context.h"
#include "app/handlers/page_controls.h"
#include "touch/offset.h"
#include "ui/event_adapter.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchCalibPanel.h"

#include <QDoubleSpinBox>
#include <QPushButton>

namespace korvo::app {

using ui::PanelId;

void CC_CBTNCalculateOffset(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    // The offset is taken from the sensor values the page shows: those of the newest cycle.
    context.displays.touchPacer.Flush();
    Ui::TouchCalibPanel& c = context.panels.TouchCalibPanel();
    ShowMm(c.NDISPoffset,
           touch::CalculateOffset(c.NUMreference->value(), c.NDISPsensorValue1->value(),
                                  c.NDISPsensorValue2->value()));
}

// Back to the graph page whichever page the calibration page was opened from; the values strip
// below stays, and a running transfer goes on.
void CC_PICBTN_CLOSE(AppContext& context, int event) {
    if (event != ui::kEventCommit) {
        return;
    }
    ui::PanelSet& p = context.panels;
    p.Widget(PanelId::TouchCalibPanel)->hide();
    p.TSDPANEL().TTOGG_Graph->setChecked(true);
    p.TSDPANEL().TTOGG_Calibrate->setChecked(false);
    QWidget* graph = p.Widget(PanelId::TouchGraphPanel);
    graph->show();
    graph->raise();
    for (PanelId id : {PanelId::TouchPara0Panel, PanelId::TouchPara1Panel, PanelId::TouchPara2Panel,
                       PanelId::TouchNumPanel, PanelId::TouchVideoPanel,
                       PanelId::TouchRecorderPanel, PanelId::TouchConnectPanel}) {
        p.Widget(id)->hide();
    }
}

void BindTouchCalibPage(AppContext& context) {
    Ui::TouchCalibPanel& c = context.panels.TouchCalibPanel();
    ui::Bind(c.CBTNCalculateOffset,
             [&context](int event) { CC_CBTNCalculateOffset(context, event); });
    ui::Bind(c.PICBTN_CLOSE, [&context](int event) { CC_PICBTN_CLOSE(context, event); });
    // Reading and writing an offset have no function: an operator is not shown buttons that
    // do nothing.
    c.CBTNReadOffset->hide();
    c.CBTNWriteOffset->hide();
}

} // namespace korvo::app
