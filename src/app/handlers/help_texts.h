#pragma once
// The help texts a right click shows beside a control, and where the box goes. Plain values,
// so the placement rules can be checked without a window.
#include <string_view>

namespace korvo::app {

enum class HelpTopic {
    Run,
    Stop,
    Video,
    Teach,
    Reset,
    Send,
    Get,
    VideoGraphMaster,
    VideoGraphSlave,
    ConnectToggle,
    ComPortField,
    TryToConnect,
    Accept,
    Discard,
    ToleranceUp,
    ToleranceLo,
};

// Which help box shows a topic.
enum class HelpBox { General, Graph, Connect };

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Point {
    int left = 0;
    int top = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct HelpEntry {
    std::string_view text;
    HelpBox box;
};

HelpEntry HelpFor(HelpTopic topic);

// Top-left corner of the help box for a control at `control`. For the dialog's COM port field,
// Try to connect and Accept, `anchor` is the Try to connect button (all in dialog coordinates);
// other topics ignore it.
Point HelpPosition(HelpTopic topic, const Rect& control, const Rect& anchor = {});

// Moves a box of the given size so that it lies wholly inside the area (as far as it fits):
// a help text cut off at the window's edge cannot be read.
Point KeepInside(Point wanted, int boxWidth, int boxHeight, int areaWidth, int areaHeight);

} // namespace korvo::app
