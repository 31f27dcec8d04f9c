#pragma once
// The folders the panel uses, looked up once at start-up: beside the program for a portable
// copy, the user's configuration and documents folders for an installed one.
#include "app/app_state.h"
#include "params/file_folders.h"

#include <QString>

namespace korvo::app {

// The facts of this system (writable program folder, whether it is a system one, existing
// settings files, the user's folders from QStandardPaths) put through the folder rule. The
// user's documents folder is made when missing; the home folder serves when it cannot be.
params::FileFolders LookUpFileFolders(const QString& programDir);

// Where the file dialogs and the default recorder file start.
QString DocumentsFolder(const AppState& state);
// Where parameter files are offered; files that belong beside them go here too.
QString ParameterFileFolder(const AppState& state);

// The brand bitmaps: beside the program, or in the package's data folder
// (<prefix>/share/korvo-panel for <prefix>/bin/korvo-panel) when they are not there.
QString BitmapFolder(const QString& programDir, const QString& bitmapFile);

} // namespace korvo::app
