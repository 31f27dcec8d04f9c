#pragma once
// The parameter pages are the editing copy of the parameter frame; the frame is what travels.
// Reading the pages builds the frame, showing the frame rewrites the pages of both layouts
// together with every label and dimmed control that depends on it.
#include <cstdint>

namespace korvo::ui {
class PanelSet;
}

namespace korvo::app {

struct AppContext;

// The current frame from the pages of the layout in use, and the five value fields of both
// calibration records from CalibPanel. Before every send and every save to a file.
void ReadPages(AppContext& context);

// Sanitises the current frame and writes it into both layouts. After a get, a teach and a file
// load.
void ShowFrame(AppContext& context);

// Both calibration records into the fields of CalibPanel (and the MASTER offset of the touch
// calibration page). After a read of the records from the sensor.
void ShowCalibrationRecords(AppContext& context);

// Every mode label and the inputs it governs, from the current frame. After start-up and after
// a successful connection; its spellings differ from those of a shown frame in places.
void RefreshModeLabels(AppContext& context);

} // namespace korvo::app
