#pragma once
// The settings file in use: read once at start into the link settings, the connection pages
// and the main window; written on close and after a baud-rate change.
#include <filesystem>

namespace korvo::app {

struct AppContext;

std::filesystem::path SettingsPath(const AppContext& context);

// Missing or unreadable: the start values stay and are shown in the connection pages.
// Returns true when the main window is to be shown maximised.
bool LoadSettings(AppContext& context);

// Takes COM port and baud index from the connection page of the layout in use, then writes
// link, window, touch, zoom and service settings. False when the file could not be written
// (the old one stays whole).
bool SaveSettings(AppContext& context);

} // namespace korvo::app
