#pragma once
// The settings file in use: read once at start into the link settings, the connection pages
// and the main window; written on close and after a baud-rate change.
#include <filesystem>

namespace korvo::app {

struct AppContext;

std::filesystem::path SettingsPath(const AppContext& context);

// Missing or unreadable: the start values stay and are shown in the connection pages. Lines
// that could not be read are skipped, and the status lines say so. Returns true when the main
// window is to be shown maximised.
bool LoadSettings(AppContext& context);

// Says once more, on the status lines of both windows, that the settings file was not read
// whole; the device check at start-up writes them after LoadSettings.
void ShowSettingsLoadNote(AppContext& context);

// Takes COM port and baud index from the connection page of the layout in use, then writes
// link, window, touch, zoom and service settings. A file that was not read whole is first
// kept under its backup name; when that fails, or the file could not be written, false (and
// the old file stays whole).
bool SaveSettings(AppContext& context);

} // namespace korvo::app
