#pragma once
// The small "Modbus" label beside the broker label of both windows: hidden while the server is
// off, green while it serves, red when its address cannot be had; what it serves on, how many
// clients read, or why it cannot serve, in its tool tip and accessible description.
#include <QString>

namespace korvo::ui {
class PanelSet;
}

namespace korvo::app {

struct AppContext;
class PlantModbus;

// "Modbus: serving 127.0.0.1:5020 (2 clients)", "Modbus: cannot listen on ...", "" when off.
QString ModbusStateText(const PlantModbus& modbus);

// The same for the status line when the server cannot serve: "Modbus: port 502 in use".
QString ModbusStatusText(const PlantModbus& modbus);

// Cheap when nothing changed: called on the broker label's pace and after every new choice.
void ShowModbusIndicator(ui::PanelSet& panels, const PlantModbus& modbus);

// Starts, moves or stops the server after the operator's choice in the state; an address that
// cannot be served is said on the status line of the layout in use. Returns false then.
bool ApplyModbusChoice(AppContext& context);

} // namespace korvo::app
