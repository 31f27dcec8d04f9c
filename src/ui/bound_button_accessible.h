#pragma once
// Screen readers and UI automation operate a bound button through its accessible action. Qt's
// own "Toggle" action only flips the checked state, so the handler would see neither the press
// nor the commit; a bound button's actions click it instead, as the operator's finger does.
class QAbstractButton;

namespace korvo::ui {

// From now on the accessibility layer answers for this button with the clicking actions.
void UseClickingAccessibleActions(QAbstractButton* button);

} // namespace korvo::ui
