#pragma once
// The buttons that drive the sensor pair from the main window (and their twins on the touch
// window): transfer, teach, reset, send and get with their source, the page toggles, the
// strip-chart toggles and the help boxes.
namespace korvo::app {

struct AppContext;

void CC_BTNRun(AppContext& context, int event);
void CC_BTNStop(AppContext& context, int event);
void CC_BTNVideo(AppContext& context, int event);
void CC_ButtonTeach(AppContext& context, int event);
void CC_ButtonReset(AppContext& context, int event);
void CC_BTNSend(AppContext& context, int event);
void CC_BTNGet(AppContext& context, int event);
void CC_RBTRam(AppContext& context, int event);
void CC_RBTEeprom(AppContext& context, int event);
void CC_RBTFile(AppContext& context, int event);

// Requests kept while the link was in use, carried out in the order a transfer loop would:
// send, get, teach, reset. Does nothing while a transfer runs or the link is still in use.
void ServicePendingRequests(AppContext& context);

// The pending request flags, served in that order; the transfer loops call it after each
// cycle, when they own the link.
void ServiceRequestFlags(AppContext& context);

void BindMainButtons(AppContext& context);

} // namespace korvo::app
