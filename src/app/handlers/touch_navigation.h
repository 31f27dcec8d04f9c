#pragma once
// Entering and leaving the touch layout and switching its pages. Transfers are not part of
// this version, so the page toggles only switch pages and free or dim the transfer controls.
namespace korvo::app {

struct AppContext;

void CC_TOGGBTNtouchpanel(AppContext& context, int event);
void CC_BTNexittouch(AppContext& context, int event);
void CC_TTOGG_Para0(AppContext& context, int event);
void CC_TTOGG_Para1(AppContext& context, int event);
void CC_TTOGG_Para2(AppContext& context, int event);
void CC_TTOGG_Num(AppContext& context, int event);
void CC_TTOGG_Graph(AppContext& context, int event);
void CC_TTOGG_Calibrate(AppContext& context, int event);
void CC_TTOGG_Recorder(AppContext& context, int event);
void CC_TTOGG_Statistics(AppContext& context, int event);
void CC_TTOGG_Connect(AppContext& context, int event);

// The touch connection page prepared as the desktop dialog is (previous values, Accept dimmed)
// and shown over the current page.
void OpenTouchConnectPage(AppContext& context);

void BindTouchNavigation(AppContext& context);

} // namespace korvo::app
