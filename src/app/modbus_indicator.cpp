#include "app/modbus_indicator.h"

#include "app/app_context.h"
#include "app/plant_modbus.h"
#include "ui/panel_set.h"
#include "ui_PANEL.h"
#include "ui_TSDPANEL.h"

#include <QLabel>

namespace korvo::app {
namespace {

constexpr const char* kGreen = "background-color: #00a000; color: #ffffff;";
constexpr const char* kRed = "background-color: #c00000; color: #ffffff;";

void Show(QLabel* label, bool shown, const char* style, const QString& tip) {
    if (label == nullptr) {
        return;
    }
    if (label->toolTip() != tip || label->styleSheet() != QLatin1String(style)) {
        label->setStyleSheet(QLatin1String(style));
        label->setToolTip(tip);
        label->setAccessibleDescription(tip);
    }
    label->setVisible(shown);
}

} // namespace

QString ModbusStateText(const PlantModbus& modbus) {
    switch (modbus.State()) {
    case ModbusState::Serving: {
        const int clients = modbus.Clients();
        return QStringLiteral("Modbus: serving %1 (%2 %3)")
            .arg(QString::fromStdString(modbus.Listening()))
            .arg(clients)
            .arg(clients == 1 ? QStringLiteral("client") : QStringLiteral("clients"));
    }
    case ModbusState::Failed: {
        QString problem = QString::fromStdString(modbus.Problem());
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
        context.status.ShowLayout(context.state.touchMode, ModbusStateText(modbus).toStdString());
    }
    return served;
}

} // namespace korvo::app
