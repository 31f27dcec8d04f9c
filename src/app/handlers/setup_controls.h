#pragma once
// The fields both layouts carry twice (tolerances, teach positions, video-threshold modes, the
// setpoint mode): a change in the layout in use is copied to its twin, so switching layouts or
// sending the frame never picks up a value the operator did not see.

namespace korvo::app {

struct AppContext;

void CC_NUMToleranceUP(AppContext& context, int event);
void CC_NUMToleranceLO(AppContext& context, int event);
void CC_NUMTeachA(AppContext& context, int event);
void CC_NUMTeachB(AppContext& context, int event);
void CC_DROPvthdmodeA(AppContext& context, int event);
void CC_DROPvthdmodeB(AppContext& context, int event);
void CC_BINSWmMode(AppContext& context, int event);

void BindSetupControls(AppContext& context);

} // namespace korvo::app
