#pragma once
// The connection dialog (ConnectPanel, and its touch twin TouchConnectPanel with the same
// callbacks): choosing the link, connecting with the device check, disconnecting, changing the
// baud rate of sensor and PC together, and accepting or discarding the settings.
namespace korvo::app {

struct AppContext;

void CC_TOGGBTNConnect(AppContext& context, int event);
void CC_NUMrs232comport(AppContext& context, int event);
void CC_STRINGipAddress(AppContext& context, int event);
void CBF_StringPortNumber(AppContext& context, int event);
void CC_DROPlinkType(AppContext& context, int event);
void CC_serialDevice(AppContext& context, int event);
void CC_CBTNTryToConnect(AppContext& context, int event);
void CC_CBTNDisconnect(AppContext& context, int event);
void CC_CBTNChangeBaudRate(AppContext& context, int event);
void CC_CBTNAcceptComSetting(AppContext& context, int event);
void CC_CBTNDiscardComSetting(AppContext& context, int event);
void CC_CBTNGenerateHWInfoFile(AppContext& context, int event);
// Opens the "Publish" dialog over the connection page in use; its OK saves the choice to the
// settings file and applies it at once.
void CC_CBTNPublish(AppContext& context, int event);

// Prepares the desktop dialog as the Connect toggle does (previous values remembered, Accept
// dimmed, Discard usable, the serial devices listed) and shows it.
void OpenConnectDialog(AppContext& context);

void BindConnectDialog(AppContext& context);

} // namespace korvo::app
