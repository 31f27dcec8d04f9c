#pragma once
// The up/down entry of the touch numeric page: the value displays open their group, the decade
// selectors choose the step, the arrows stop a transfer on the press and step the value on the
// commit, copying it into the parameter pages of both layouts. Send closes every group.
namespace korvo::app {

struct AppContext;

void CC_NDISPmmSetpoint(AppContext& context, int event);
void CC_NDISPmmTolPlus(AppContext& context, int event);
void CC_NDISPmmTolMinus(AppContext& context, int event);

void CC_PICBTNmvalueUP(AppContext& context, int event);
void CC_PICBTNmvalueDOWN(AppContext& context, int event);
void CC_PICBTNsetpUP(AppContext& context, int event);
void CC_PICBTNsetpDOWN(AppContext& context, int event);
void CC_PICBTNtolplusUP(AppContext& context, int event);
void CC_PICBTNtolplusDOWN(AppContext& context, int event);
void CC_PICBTNtolminusUP(AppContext& context, int event);
void CC_PICBTNtolminusDOWN(AppContext& context, int event);

void CC_DECO_100mm(AppContext& context, int event);
void CC_DECO_10mm(AppContext& context, int event);
void CC_DECO_1mm(AppContext& context, int event);
void CC_DECO_100um(AppContext& context, int event);
void CC_DECO_10um(AppContext& context, int event);
void CC_DECO_1um(AppContext& context, int event);

// All four groups closed: arrows dimmed (the m-value's also hidden), selectors hidden.
void CloseNumericEntryGroups(AppContext& context);

void BindTouchNumericEntry(AppContext& context);

} // namespace korvo::app
