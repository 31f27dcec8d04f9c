#include "app/handlers/measurement_values.h"

#include "app/app_context.h"
#include "app/handlers/display_writes.h"
#include "app/handlers/scope_displays.h"
#include "ui/control_style.h"
#include "ui_PANEL.h"

#include <QLineEdit>
#include <QString>

namespace korvo::app {

// The threshold in use is not written back to the page sliders here: they are the operator's
// editing copy, and overwriting them every cycle would throw away a threshold being tuned
// against the running video before it was sent. The pages show the frame's value whenever a
// frame is shown.
void ShowMeasurementValues(AppContext& context, const measure::MeasurementView& view) {
    Ui::PANEL& m = context.panels.PANEL();
    const AppState& s = context.state;
    const int resultDecimals = s.device.threeDecimalResult ? kFineResultDecimals : kResultDecimals;

    ShowInteger(m.NDISPmasterPos, view.masterPos);
    ShowInteger(m.NDISPslavePos, view.slavePos);
    ShowInteger(m.NDISPcombinedPos, view.combinedPos);
    ShowInteger(m.NDISPmasterState, view.masterState);
    ShowInteger(m.NDISPslaveState, view.slaveState);
    ShowMillimetres(m.NDISPresult, view.mainValueMm, resultDecimals);
    ShowMillimetres(m.NDISPmasterValue, view.value28Mm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPslaveValue, view.value32Mm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPtolUpper, view.upperToleranceMm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPtolLower, view.lowerToleranceMm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPholdA, view.holdValueAMm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPholdB, view.holdValueBMm, kMillimetreDecimals);

    // The tolerance lamp is the text colour of the value and of the combined position.
    ui::SetTextColour(m.NDISPresult, view.lampColour);
    ui::SetTextColour(m.NDISPcombinedPos, view.lampColour);
}

void StoreMeasurement(AppContext& context, measure::MeasurementView view) {
    KeepTeachMarkers(context, view);
    context.displays.main.values = std::move(view);
    context.displays.mainPacer.Request();
}

} // namespace korvo::app
