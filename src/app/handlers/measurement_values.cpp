#include "app/handlers/measurement_values.h"

#include "app/app_context.h"
#include "app/handlers/scope_displays.h"
#include "ui/control_style.h"

#include <QLineEdit>
#include <QString>
#include <QVariant>

namespace korvo::app {
namespace {

// setText relays out and repaints the display even for the same text; most values hold still
// between cycles.
void ShowText(QLineEdit* display, const QString& text) {
    if (display->text() != text) {
        display->setText(text);
    }
}

void ShowInteger(QLineEdit* display, unsigned value) {
    ShowText(display, QString::number(value));
}

void ShowMillimetres(QLineEdit* display, double mm, int decimals) {
    ShowText(display, QString::number(mm, 'f', decimals));
}

// A style sheet change restyles the control; most cycles keep the colour of the previous one.
void ShowLampColour(QLineEdit* display, measure::Colour colour) {
    const QVariant shown = display->property("korvoLampColour");
    if (!shown.isValid() || shown.toUInt() != colour) {
        display->setProperty("korvoLampColour", colour);
        ui::SetTextColour(display, colour);
    }
}

} // namespace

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
    ShowInteger(m.NDISPmasterState, s.measurement.MasterStatus());
    ShowInteger(m.NDISPslaveState, s.measurement.SlaveStatus());
    ShowMillimetres(m.NDISPresult, view.mainValueMm, resultDecimals);
    ShowMillimetres(m.NDISPmasterValue, view.value28Mm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPslaveValue, view.value32Mm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPtolUpper, view.upperToleranceMm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPtolLower, view.lowerToleranceMm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPholdA, view.holdValueAMm, kMillimetreDecimals);
    ShowMillimetres(m.NDISPholdB, view.holdValueBMm, kMillimetreDecimals);

    // The tolerance lamp is the text colour of the value and of the combined position.
    ShowLampColour(m.NDISPresult, view.lampColour);
    ShowLampColour(m.NDISPcombinedPos, view.lampColour);
}

void ShowMeasurement(AppContext& context) {
    AppState& s = context.state;
    const measure::MeasurementView view = measure::ShowMeasurement(s.frame, s.measurement, s.eval);
    ShowMeasurementValues(context, view);
    ShowMeasurementDisplays(context, view);
}

} // namespace korvo::app
