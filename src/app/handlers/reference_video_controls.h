#pragma once
// The reference video: a good part's MASTER and SLAVE video, kept in a file beside the parameter
// files, drawn grey under the live curves of both layouts, with each sensor's deviation from it.
// The file is the reference: storing writes it, clearing removes it, the next start reads it.
#include <QString>

namespace korvo::app {

struct AppContext;
struct AppState;

// Where the reference file lives; the one place that names it.
QString ReferenceVideoPath(const AppState& state);

// Reads the file when there is one. A damaged file is named in a message with what is wrong
// and left as it is; the panel then runs without a reference.
void LoadReferenceVideoAtStart(AppContext& context);

// The video last received becomes the reference; the file is replaced whole or not at all.
void StoreReferenceVideo(AppContext& context);
// After a confirmation: the file goes, and the reference with it.
void ClearReferenceVideo(AppContext& context);

// The grey curves and the deviation figures as the reference and the last video give them.
// The window pushes call it, so the figures follow the screen's pace, not every cycle.
void ShowReferenceVideo(AppContext& context);

void BindReferenceVideo(AppContext& context);

} // namespace korvo::app
