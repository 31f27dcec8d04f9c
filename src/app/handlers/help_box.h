#pragma once
// Showing and hiding the help boxes: a right click on a control shows its text beside it; a
// second right click on the same control, or a click on the box, hides it again.
#include "app/handlers/help_texts.h"

class QWidget;

namespace korvo::app {

struct AppContext;

void ToggleHelp(AppContext& context, HelpTopic topic, QWidget* control);
// The same for a control that does not share the box's parent: `control` is its rectangle in
// the coordinates of the box's parent.
void ToggleHelpAt(AppContext& context, HelpTopic topic, const Rect& control);

// The help boxes themselves: CC_HelpText1 (general), CC_HelpText2 (graphs), CC_HelpText3
// (connection dialog). A left or right click hides the box.
void CC_HelpText1(AppContext& context, int event);
void CC_HelpText2(AppContext& context, int event);
void CC_HelpText3(AppContext& context, int event);

void BindHelpBoxes(AppContext& context);

} // namespace korvo::app
