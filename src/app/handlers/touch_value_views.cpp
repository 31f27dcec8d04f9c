#include "app/handlers/touch_value_views.h"

#include "app/app_context.h"
#include "app/handlers/display_writes.h"
#include "touch/touch_value_display.h"
#include "ui/control_style.h"
#include "ui/graphs/eval_graph.h"
#include "ui_TSDPANEL.h"
#include "ui_TouchCalibPanel.h"
#include "ui_TouchGraphPanel.h"
#include "ui_TouchNumPanel.h"
#include "ui_TouchRecorderPanel.h"
#include "ui_TouchValuesPanel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

namespace korvo::app {
namespace {

using touch::TouchValueView;

void ShowNumPage(AppContext& context, const TouchValueView& v) {
    Ui::TouchNumPanel& n = context.panels.TouchNumPanel();
    ShowNumber(n.NDISPresult, v.selectedMm);
    // Once the transfer has stopped, the setpoint and tolerance displays are the numeric
    // entry's: an arrow's press stops the transfer and its release steps the display and the
    // parameter pages, and the cycle that was on the line at the press ends after that. Its
    // frame values must not cover the step, or the page would show another value than Send
    // sends.
    if (context.access.TransferRunning()) {
        ShowNumber(n.NDISPmmSetpoint, v.setpointMm);
        ShowNumber(n.NDISPmmTolPlus, v.tolerancePlusMm);
        ShowNumber(n.NDISPmmTolMinus, v.toleranceMinusMm);
    }
    ShowNumber(n.NDISPaltResult1, v.altResult1Mm);
    ShowNumber(n.NDISPaltResult2, v.altResult2Mm);
    ShowNumber(n.NDISPsensorValue1, v.sensorValue1Mm);
    ShowNumber(n.NDISPsensorValue2, v.sensorValue2Mm);
}

// The values strip with the pages it sits under: graph, calibration and video.
void ShowValuesPages(AppContext& context, const TouchValueView& v) {
    ui::PanelSet& p = context.panels;
    Ui::TouchValuesPanel& values = p.TouchValuesPanel();
    ShowNumber(values.NDISPresult, v.selectedMm);
    ShowNumber(values.NDISPsensorValue1, v.sensorValue1Mm);
    ShowNumber(values.NDISPsensorValue2, v.sensorValue2Mm);
    ShowNumber(values.NDISPword1, v.word1);
    ShowNumber(values.NDISPword2, v.word2);
    ShowNumber(values.NDISPword3, v.word3);
    ShowNumber(p.TouchCalibPanel().NDISPsensorValue1, v.sensorValue1Mm);
    ShowNumber(p.TouchCalibPanel().NDISPsensorValue2, v.sensorValue2Mm);
    Ui::TouchGraphPanel& g = p.TouchGraphPanel();
    ShowNumber(g.NDISPsetpoint, v.setpointMm);
    ShowNumber(g.NDISPtolPlus, v.tolerancePlusMm);
    ShowNumber(g.NDISPtolMinus, v.toleranceMinusMm);
    ShowNumber(g.NDISPaltResult1, v.altResult1Mm);
    ShowNumber(g.NDISPaltResult2, v.altResult2Mm);
    // The threshold fields of the two touch sensor pages keep the operator's value, as the
    // main window's pages do: the pages show the frame's threshold whenever a frame is shown.
}

void ShowColours(AppContext& context, const TouchValueView& v, QDoubleSpinBox* recorderValue) {
    ui::PanelSet& p = context.panels;
    ui::SetTextColour(p.TouchValuesPanel().NDISPresult, v.resultColour);
    ui::SetTextColour(p.TouchValuesPanel().NDISPword3, v.resultColour);
    ui::SetTextColour(p.TouchNumPanel().NDISPresult, v.resultColour);
    if (recorderValue) {
        ui::SetTextColour(recorderValue, v.resultColour);
    }
}

template <class Page> void ShowLamps(Page& page, const touch::ToleranceLamps& lamps) {
    ui::SetLamp(page.LEDtolHigh, lamps.high, measure::kRed);
    ui::SetLamp(page.LEDtolOk, lamps.ok, measure::kDarkGreen);
    ui::SetLamp(page.LEDtolLow, lamps.low, measure::kRed);
}

void ShowPositionGraph(ui::EvalGraph& graph, const touch::TouchPositionGraph& g,
                       const touch::LineAxis& line) {
    graph.ShowPosition(line.first, line.last, g.cursor, g.bars, g.bands);
    graph.SetTeachMarker(g.setpointMarker);
}

} // namespace

void ShowTouchValues(AppContext& context, const measure::EvalContext& lampLimits) {
    AppState& s = context.state;
    s.touchResults = touch::FillTouchResultSet(s.measurement);
    TouchWindowView& shown = context.displays.touch;
    shown.line = touch::WholeLineAxis(s.device.hardwareInfo.PixelCount());
    shown.values = touch::ShowTouchValues(s.touchResults, s.frame, s.measurement, lampLimits,
                                          shown.line.LastPosition());
    context.displays.touchPacer.Request();
}

void ShowTouchValueView(AppContext& context, const TouchValueView& v, const touch::LineAxis& line) {
    ui::PanelSet& p = context.panels;
    Ui::TSDPANEL& t = p.TSDPANEL();
    QDoubleSpinBox* recorderValue = p.TouchRecorderPanel().NDISPvalue;
    const bool numPage = t.TTOGG_Num->isChecked();
    if (numPage) {
        ShowNumPage(context, v);
    } else if (t.TTOGG_Recorder->isChecked()) {
        ShowNumber(recorderValue, v.selectedMm);
    } else {
        ShowValuesPages(context, v);
    }
    ShowColours(context, v, recorderValue);
    if (numPage) {
        ShowLamps(p.TouchNumPanel(), v.lamps);
    } else {
        ShowLamps(p.TouchGraphPanel(), v.lamps);
    }
    ShowPositionGraph(*t.GRAPHposMaster, v.master, line);
    ShowPositionGraph(*t.GRAPHposSlave, v.slave, line);
}

} // namespace korvo::app
