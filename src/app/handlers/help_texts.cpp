/*
 * Maps each help topic to its text and to the box that shows it, places that box relative to the
 * control, and clamps the place to an area. All three are plain functions over ints and string
 * views with no widget access.
 */
#include "app/handlers/help_texts.h"

#include <algorithm>

namespace korvo::app {
namespace {

constexpr std::string_view kVideoGraphSlaveText =
    "VIDEO-GRAPH-SLAVE:\nVisualizes the actual video signal\nof the SLAVE-sensor. The video\n"
    "signal represents the analog-value\nof each pixel over the CCD-line.\nBecause of the "
    "limited baudrate via\nthe serial RS232 interface, the\nvideo graph is refreshed slowly !";

constexpr std::string_view kVideoGraphMasterText =
    "VIDEO-GRAPH-MASTER:\nVisualizes the actual video signal\nof the MASTER-sensor. The video\n"
    "signal represents the analog-value\nof each pixel over the CCD-line.\nBecause of the "
    "limited baudrate via\nthe serial RS232 interface, the\nvideo graph is refreshed slowly !";

} // namespace

// The two video-graph topics go to the graph box, Discard goes to the connection-dialog box, and
// every other topic goes to the general box.
HelpEntry HelpFor(HelpTopic topic) {
    switch (topic) {
    case HelpTopic::Run:
        return {"START-BUTTON:\nStart the continuous serial RS232\ndata-transfer between PC and "
                "KORVO\nsensor. 16 words are transferred!",
                HelpBox::General};
    case HelpTopic::Stop:
        return {
            "STOP-BUTTON:\nStops the serial RS232-data-\ntransfer between PC and\nKORVO sensor.",
            HelpBox::General};
    case HelpTopic::Video:
        return {"VIDEO-BUTTON:\nTransfer video-signal (pixel-info)\n= intensity profile at "
                "CCD-line,\nvia RS232 communication to PC.",
                HelpBox::General};
    case HelpTopic::Teach:
        return {"TEACH-BUTTON:\nStart teach procedure at KORVO-\nsensor. The actual pixel-position "
                "==\nnew teach value!",
                HelpBox::General};
    case HelpTopic::Reset:
        return {"RESET-BUTTON:\nReset the actual maxima und minima\nvalues at the "
                "KORVO-hardware.\nNo software/hardware reset is done !",
                HelpBox::General};
    case HelpTopic::Send:
        return {"SEND-BUTTON:\nSend parameter-frame to EEPROM-\nor RAM-memory of the KORVO-sensor!",
                HelpBox::General};
    case HelpTopic::Get:
        return {"GET-BUTTON:\nGet parameter-frame of KORVO-\nsensor from EEPROM-memory\nor "
                "RAM-memory ...",
                HelpBox::General};
    case HelpTopic::VideoGraphMaster:
        return {kVideoGraphMasterText, HelpBox::Graph};
    case HelpTopic::VideoGraphSlave:
        return {kVideoGraphSlaveText, HelpBox::Graph};
    case HelpTopic::ConnectToggle:
        return {"CONNECT-BUTTON:\nOpens a popup-window to preset some\nsettings for the serial "
                "rs232 data-transfer",
                HelpBox::General};
    case HelpTopic::ComPortField:
        return {"SELECT-COM-PORT [1..256]:\nNumerical input to select a valid port\nnumber for "
                "the RS232 COM port.\nValid COM: 1 ... 256",
                HelpBox::General};
    case HelpTopic::TryToConnect:
        return {"CONNECT BUTTON:\nOutputs a serial data-frame to sensor and\nwaiting for an echo! "
                "The data-frame is sent\nwith the preset baudrate and TCP/RS232 port number.",
                HelpBox::General};
    case HelpTopic::Accept:
        return {"ACCEPT COM SETTINGS BUTTON:\nExit the CONNECT-popup-window !\nStore actual "
                "settings for baudrate and com port number.",
                HelpBox::General};
    case HelpTopic::Discard:
        return {"DISCARD BUTTON:\nExit the CONNECT-popup-window !\nUse old settings for baudrate "
                "and rs232port port number.",
                HelpBox::Connect};
    case HelpTopic::ToleranceUp:
        return {"TOLERANCE-UP:\nNumerical input field to preset the upper\ntolerance limit in "
                "[pixel] at the hardware.",
                HelpBox::General};
    case HelpTopic::ToleranceLo:
        return {"TOLERANCE-LO:\nNumerical input field to preset the lower\ntolerance limit in "
                "[pixel] at the hardware.",
                HelpBox::General};
    }
    // Reached only for a value outside the enumerators.
    return {"", HelpBox::General};
}

// Offsets are in the control's parent coordinates and may be negative; KeepInside corrects them
// afterwards. Example: a control at left 100, top 50, width 80 gives right 180, so Run opens at
// (190, 30) and Teach at (-100, 30), which KeepInside then moves to left 0.
Point HelpPosition(HelpTopic topic, const Rect& c, const Rect& anchor) {
    const int right = c.left + c.width;
    switch (topic) {
    case HelpTopic::Run:
    case HelpTopic::Stop:
    case HelpTopic::Video:
        return {right + 10, c.top - 20};
    case HelpTopic::Teach:
        return {c.left - 200, c.top - 20};
    case HelpTopic::Reset:
        return {right + 10, c.top - 60};
    case HelpTopic::Send:
    case HelpTopic::Get:
        return {right + 20, c.top - 25};
    case HelpTopic::VideoGraphMaster:
        return {c.left + 40, c.top + 30};
    case HelpTopic::VideoGraphSlave:
        return {c.left + 60, c.top + 30};
    case HelpTopic::ConnectToggle:
        return {right + 10, c.top - 60};
    case HelpTopic::ComPortField:
    case HelpTopic::TryToConnect:
    case HelpTopic::Accept:
        // These three are placed from the Try to connect button: 50 to the right of its right
        // edge, with the control's top added to the anchor's top. Example: an anchor at left 300,
        // width 100, top 20 and a control at top 60 give (450, 40).
        return {anchor.left + anchor.width + 50, anchor.top + c.top - 40};
    case HelpTopic::Discard:
        return {c.left - 200, c.top - 65};
    case HelpTopic::ToleranceUp:
    case HelpTopic::ToleranceLo:
        return {right + 20, c.top - 10};
    }
    // Fallback for a value outside the enumerators: the control's own top-left corner.
    return {c.left, c.top};
}

// The min keeps the far edge inside the area, and the outer max keeps the near edge at 0 or more.
// When the box is larger than the area, the max wins, so the box starts at 0 and overflows on the
// far side. Example with an area 400 wide: a box 150 wide at wanted 300 gives min(300, 250) = 250;
// at wanted -100 it gives 0; a box 500 wide gives min(x, -100) and then 0.
Point KeepInside(Point wanted, int boxWidth, int boxHeight, int areaWidth, int areaHeight) {
    const int left = std::max(0, std::min(wanted.left, areaWidth - boxWidth));
    const int top = std::max(0, std::min(wanted.top, areaHeight - boxHeight));
    return {left, top};
}

} // namespace korvo::app
