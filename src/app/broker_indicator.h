#pragma once
// The small "MQTT" label beside the link indicator of both windows: hidden while publishing
// is off, green with a connected broker, grey or red with the broker and the state in its tool
// tip otherwise.
#include <chrono>

namespace korvo::ui {
class PanelSet;
}

namespace korvo::app {

class PlantPublishing;

// Cheap when nothing changed: called on BrokerIndicatorPace and after every new choice.
void ShowBrokerIndicator(ui::PanelSet& panels, const PlantPublishing& publishing);

// How often the label looks at the broker's state, which changes on the link's own thread.
// A person reads the label, so a quarter second is soon enough while publishing is on; while it
// is off the look only keeps the label hidden, and a wake-up at the line's pace would cost the
// measurement loop for nothing.
std::chrono::milliseconds BrokerIndicatorPace(const PlantPublishing& publishing);

} // namespace korvo::app
