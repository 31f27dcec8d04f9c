#pragma once
// Delivers what happens to a control as the event numbers the handlers are written against, so
// each handler keeps one entry point with its cases (commit, value changed, left click, ...).
#include <QString>
#include <functional>

class QTimer;
class QWidget;

namespace korvo::ui {

enum Event : int {
    kEventCommit = 1,
    kEventValueChanged = 2,
    kEventLeftClick = 3,
    kEventRightClick = 5,
    kEventRightDoubleClick = 6,
    kEventKeyPress = 7,
    kEventClose = 11,
    kEventSize = 12,
    kEventTimerTick = 15,
};

using Handler = std::function<void(int event)>;

// Buttons: press -> 3, user click -> 2 (checkable only) then 1, whether the click comes from
// the mouse, a touch, Space, Enter or the accessibility layer's press or toggle action. Combo
// boxes: user choice -> 2, 1. Spin boxes and line edits: user edit -> 2, editing finished -> 1.
// A read-only spin box (a value display) is pressed like a button: press -> 3 from the mouse, a
// touch, Space or Enter (after their 7) or the accessibility layer's press action.
// Sliders: press -> 3, user move -> 2, release -> 1. Any widget: right click -> 5, right double
// click -> 6, key press -> 7, close -> 11; a window: resize -> 12. Programmatic value changes raise
// nothing, as writing a control from code must not re-enter its handler. A panel (property
// "korvoPanel", set by PanelSet) sees only the clicks its controls leave unhandled; a control's
// right click stays with the control.
void Bind(QWidget* control, Handler handler);

bool IsBound(const QWidget* control);

// "PANEL.BTNRun": the control's panel and name, as the event trace ("korvo.ui.events", debug
// level) names the control before each event number it delivers.
QString ControlPath(const QWidget* control);

void BindTimer(QTimer* timer, Handler handler);

} // namespace korvo::ui
