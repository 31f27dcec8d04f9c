/*
 * Turns the plant Modbus server's state into text and into the colour of the indicator labels on
 * both panels. ModbusStateText gives the full state. ModbusStatusText gives a shorter one when the
 * failure ends with the system's address-in-use or permission message. ApplyModbusChoice
 * reconfigures the server, refreshes the indicators, and shows the short text when serving did not
 * start.
 */
#include "app/modbus_indicator.h"

#include "app/app_context.h"
#include "app/plant_modbus.h"
#include "plant/listen_address.h"
#include "ui/panel_set.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"

#include <QLabel>
#include <cerrno>
#include <cstring>

namespace korvo::app {
namespace {

constexpr const char* kGreen = "background-color: #00a000; color: #ffffff;";
constexpr const char* kRed = "background-color: #c00000; color: #ffffff;";

void Show(QLabel* label, bool shown, const char* style, const QString& tip) {
    if (label == nullptr) {
        return;
    }
    // Style and tip are rewritten only when they change, so repeated calls with the same state
    // touch nothing but the label's visibility.
    if (label->toolTip() != tip || label->styleSheet() != QLatin1String(style)) {
        label->setStyleSheet(QLatin1String(style));
        label->setToolTip(tip);
        label->setAccessibleDescription(tip);
    }
    label->setVisible(shown);
}

bool EndsWith(const std::string& text, int error) {
    // The problem text is matched by its ending against the system message for the error number.
    const std::string_view cause = std::strerror(error);
    return text.size() >= cause.size() &&
           text.compare(text.size() - cause.size(), cause.size(), cause.data(), cause.size()) == 0;
}

} // namespace

QString ModbusStateText(const PlantModbus& modbus) {
    switch (modbus.State()) {
    case ModbusState::Serving: {
        const int clients = modbus.Clients();
        // For example, two clients give "(2 clients)" after the address, and one gives "(1
        // client)".
        return QStringLiteral("Modbus: serving %1 (%2 %3)")
            .arg(QString::fromStdString(modbus.Listening()))
            .arg(clients)
            .arg(clients == 1 ? QStringLiteral("client") : QStringLiteral("clients"));
    }
    case ModbusState::Failed: {
        QString problem = QString::fromStdString(modbus.Problem());
        // A problem that already begins with "Modbus" is shown as is, so the prefix is not
        // doubled.
        if (!problem.startsWith(QStringLiteral("Modbus"))) {
            problem.prepend(QStringLiteral("Modbus: "));
        }
        return problem;
    }
    case ModbusState::Off:
        break;
    }
    return {};
}

// What the status line has room for, the touch layout's too; the label's tool tip has the
// whole reason. The library's words are compared in the program's own language.
QString ModbusStatusText(const PlantModbus& modbus) {
    const auto address = plant::ParseListenAddress(modbus.Choice().address);
    // Both short texts need the configured address to parse, since they name its port.
    if (address && EndsWith(modbus.Problem(), EADDRINUSE)) {
        return QStringLiteral("Modbus: port %1 in use").arg(address->port);
    }
    if (address && EndsWith(modbus.Problem(), EACCES)) {
        return QStringLiteral("Modbus: port %1 not permitted").arg(address->port);
    }
    return ModbusStateText(modbus);
}

void ShowModbusIndicator(ui::PanelSet& panels, const PlantModbus& modbus) {
    const bool shown = modbus.State() != ModbusState::Off;
    const char* style = modbus.State() == ModbusState::Serving ? kGreen : kRed;
    const QString tip = ModbusStateText(modbus);
    Show(panels.PANEL().modbusIndicator, shown, style, tip);
    Show(panels.TSDPANEL().modbusIndicator, shown, style, tip);
}

bool ApplyModbusChoice(AppContext& context) {
    PlantModbus& modbus = context.publishing.Modbus();
    const bool served = modbus.Configure(context.state.modbus);
    ShowModbusIndicator(context.panels, modbus);
    if (!served) {
        context.status.ShowLayout(context.state.touchMode, ModbusStatusText(modbus).toStdString());
    }
    return served;
}

} // namespace korvo::app
