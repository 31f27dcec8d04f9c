#pragma once
// The touch calibration page: the offset of the sensor pair against a reference, and its close
// button back to the graph page.
namespace korvo::app {

struct AppContext;

void CC_CBTNCalculateOffset(AppContext& context, int event);
void CC_PICBTN_CLOSE(AppContext& context, int event);

void BindTouchCalibPage(AppContext& context);

} // namespace korvo::app
