#pragma once
// Selectors of the parameter pages that act before the frame is sent: the mode labels, the
// inputs that depend on a mode, the teach markers and the threshold preview follow them at
// once. The frame itself changes only when the pages are read.
namespace korvo::app {

struct AppContext;

void CC_DropEvalMode(AppContext& context, int event);
void CC_DROPHardwareMode(AppContext& context, int event);
void CC_DROPtrigMode(AppContext& context, int event);
void CC_DROPpolarity(AppContext& context, int event);
void CC_NEDITeachA(AppContext& context, int event);
void CC_NEDITeachB(AppContext& context, int event);
void CC_SLIDEVideoTHD_A(AppContext& context, int event);
void CC_SLIDEVideoTHD_B(AppContext& context, int event);

// Connects the handlers above to their controls on both layouts. The analog-mode selector
// (CC_DROPAnaMode) has nothing to do before the frame is read and stays unbound.
void BindModeSelectors(AppContext& context);

} // namespace korvo::app
