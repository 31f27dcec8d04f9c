#pragma once
// The small "MQTT" label beside the link indicator of both windows: hidden while publishing
// is off, green with a connected broker, grey or red with the broker and the state in its tool
// tip otherwise.
namespace korvo::ui {
class PanelSet;
}

namespace korvo::app {

class PlantPublishing;

// Cheap when nothing changed: called at the display pacer's rate.
void ShowBrokerIndicator(ui::PanelSet& panels, const PlantPublishing& publishing);

} // namespace korvo::app
