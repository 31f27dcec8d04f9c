#pragma once
// The comparison of two parameter sets from the parameter pages: RAM, EEPROM or a parameter
// file each, read only for the comparison (the current set, the pages and the curves stay).
namespace korvo::app {

struct AppContext;

// Opens the comparison over the window of the layout in use.
void CC_BTNCompareParameters(AppContext& context, int event);

// The Compare buttons of the desktop and the touch common page.
void BindParameterCompare(AppContext& context);

} // namespace korvo::app
