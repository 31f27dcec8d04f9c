#pragma once
// The program-wide state: one instance lives from start to exit and every handler reads and
// writes it on the user-interface thread. Each part is overwritten as a whole by its owner.
#include "calib/calibration_record.h"
#include "calib/linearisation_table.h"
#include "link/device_state.h"
#include "link/link_settings.h"
#include "measure/chart_history.h"
#include "measure/chart_point_times.h"
#include "measure/eval_context.h"
#include "measure/measurement_frame.h"
#include "measure/reference_video.h"
#include "measure/teach_band.h"
#include "measure/video_frame.h"
#include "params/file_folders.h"
#include "params/parameter_frame.h"
#include "plant/modbus_choice.h"
#include "plant/publish_choice.h"
#include "touch/touch_result_set.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace korvo::app {

inline constexpr int kDefaultServiceCode = 6284;

// What the panel keeps of one sensor of the pair.
struct SensorState {
    calib::CalibrationRecord record = calib::CalibrationRecord::StartValues();
    calib::LinearisationTable table{};
    // Cursor 3 of the sensor's evaluation graph: the teach pixel of its page.
    measure::TeachMarker teachMarker;
    // The automatic threshold curve as received, and the fixed threshold line.
    measure::VideoCurve autoCurve{};
    measure::VideoCurve fixedLine{};
    // The automatic threshold as displayed and its stored copy: the slider preview rewrites the
    // copy, a save puts it back on display before the sensor reports its new curve.
    measure::VideoCurve autoDisplay{};
    measure::VideoCurve autoStored{};
};

// One value for each sensor of the pair, reached by the sensor.
template <typename T> struct PerSensor {
    std::array<T, 2> bySensor{};

    T& operator[](params::Sensor sensor) { return bySensor[static_cast<std::size_t>(sensor)]; }
    const T& operator[](params::Sensor sensor) const {
        return bySensor[static_cast<std::size_t>(sensor)];
    }
};

// The sensor a MASTER/SLAVE flag of a control or a view names.
constexpr params::Sensor SensorOf(bool master) {
    return master ? params::Sensor::Master : params::Sensor::Slave;
}

// What Discard of a connection box returns to: the box's values when it was opened.
struct DiscardTarget {
    std::uint16_t comPort = 1;
    std::uint16_t baudIndex = 4;
};

// The recorder page: the file measured values go to, and whether a recording runs.
struct RecorderChoice {
    QString file;
    bool active = false;
};

// The calibration page's service side: the edit mode, and whether a loaded calibration file
// may be written into the flash.
struct CalibrationPageState {
    bool editMode = false;
    bool fileValid = false;
};

// How the settings file was read at start-up.
struct SettingsFileState {
    // The file was there but not read whole: it is kept under its backup name before the
    // first save of this run, and the start-up says so.
    bool backupPending = false;
    std::string loadNote;
};

struct AppState {
    link::LinkSettings linkSettings;
    link::DeviceState device;

    params::ParameterFrame frame = params::ParameterFrame::StartValues();
    measure::MeasurementFrame measurement;
    measure::VideoFrame video;

    bool touchMode = false;
    // The touch layout fills the screen, scaled from its standard size.
    bool touchFullScreen = false;
    bool videoRequested = false;
    bool zoom = false;
    params::ParameterSource parameterSource = params::ParameterSource::Ram;

    DiscardTarget discardTo;

    // An explicit serial device (USB adapter, pseudo-terminal) instead of the COM number.
    std::string serialDevice;

    RecorderChoice recorder;
    int serviceCode = kDefaultServiceCode;
    // The on-screen keyboard of the touch layout, program and arguments; empty: the default.
    std::string keyboardProgram;
    CalibrationPageState calibration;

    // Range, limits and strip-chart range of the evaluation, from the frame and the records.
    measure::EvalContext eval;
    // What the panel keeps of MASTER and of SLAVE: sensors[params::Sensor::Master], ...
    PerSensor<SensorState> sensors;

    // What the touch layout's views read, filled once per touch measurement cycle.
    touch::TouchResultSet touchResults;

    // A good part's video, as stored in the reference file; none until stored or loaded.
    std::optional<measure::ReferenceVideo> referenceVideo;

    // The strip chart's last points, shared by the main and the touch chart; never cleared.
    measure::ChartHistory chartHistory;
    measure::ChartPointTimes chartTimes; // shifted with chartHistory

    // The brand bitmaps live here, and everything else too for a portable copy.
    QString programDir;
    // The settings file and the folder the file dialogs start in (file_places.h).
    params::FileFolders folders;
    SettingsFileState settingsFile;

    // The settings file's Publish section as the operator last confirmed it.
    plant::PublishChoice publish;
    // Its Modbus TCP server keys, likewise.
    plant::ModbusChoice modbus;
};

} // namespace korvo::app
