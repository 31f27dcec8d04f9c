#pragma once
// What the touch layout's signs mean, in an operator's words: the tolerance lamps, the words of
// the values strip and the two position graphs with their signal bars. A lamp or a bare number
// tells nothing by itself at the line; its tool tip and its accessible description say what it
// stands for. The forms keep their own texts and names; the meanings live in one table here.
#include "ui/panel_set.h"

namespace korvo::ui {

// Gives every sign of the table its tool tip and description; a graph keeps saying what it
// shows now and adds the meaning after it.
void ExplainTouchSigns(PanelSet& panels);

} // namespace korvo::ui
