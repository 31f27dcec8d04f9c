#pragma once
// The page area of the main window (five pages behind five toggles that act as one group),
// the strip-chart zoom and graph-type controls, and the help of the two video graphs.
namespace korvo::app {

struct AppContext;

void CC_TOGGBTN_Para0(AppContext& context, int event);
void CC_TOGGBTN_Para1(AppContext& context, int event);
void CC_TOGGBTN_Para2(AppContext& context, int event);
void CC_TOGGBTN_Calib(AppContext& context, int event);
void CC_TOGGBTN_Recorder(AppContext& context, int event);
void CC_TOGGBTN_Statistics(AppContext& context, int event);
void CC_TOGGBTNZoom(AppContext& context, int event);
void CC_RINGgtype(AppContext& context, int event);
void CC_GRAPHVideoMaster(AppContext& context, int event);
void CC_GRAPHVideoSlave(AppContext& context, int event);

// Both zoom toggles show the zoom state.
void ShowZoom(AppContext& context);

void BindPageToggles(AppContext& context);

} // namespace korvo::app
