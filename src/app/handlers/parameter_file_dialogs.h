#pragma once
// Sending to and getting from a parameter file: the file dialogs, the overwrite question and
// the status texts around SaveParameterFile and LoadParameterFile.
namespace korvo::app {

struct AppContext;

// Saves the current frame (the pages were read before). A cancelled dialog, a name where
// something other than a regular file stands (asked about no further, and left as it is) or a
// file that could not be written says "Parameter saving to file failed!" and leaves any old
// file whole.
void SaveParameterFileWithDialog(AppContext& context);

// Loads a chosen file into the current frame. True when it was read ("Parameter read from
// file!", with the number of lines skipped when there were any); a cancelled dialog or a
// missing, unreadable or binary file, or one without a key of the set, says "Parameter not
// read from file!" and leaves the frame unchanged.
bool LoadParameterFileWithDialog(AppContext& context);

} // namespace korvo::app
