/*
 * Keeps the reference video in AppState and in one file beside the parameter files, and keeps the
 * overlays and deviation displays of both layouts in step with it. Loading, storing and clearing
 * each act on the file first and change the state only after that succeeds, then call
 * ShowReferenceVideo to redraw. ShowReferenceVideo walks both sensors and, through GraphsOf and
 * DeviationDisplays, the main window's widgets and the touch video page's alike. A reference whose
 * pixel count differs from the connected device's stays in state but is shown as absent. Short
 * answers go through ShowText, which holds them while a transfer runs.
 */
#include "app/handlers/reference_video_controls.h"

#include "app/app_context.h"
#include "app/file_places.h"
#include "measure/video_curves.h"
#include "ui/event_adapter.h"
#include "ui/graphs/video_graph.h"
#include "ui_PANEL.h"
#include "ui_TouchVideoPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace korvo::app {
namespace {

using params::Sensor;

constexpr std::string_view kStored = "Reference video stored!";
constexpr std::string_view kNotStored = "Reference video not stored!";
constexpr std::string_view kNoVideo = "No video to store as reference - press VIDEO first!";
constexpr std::string_view kCleared = "Reference video cleared!";
constexpr std::string_view kNothingToClear = "No reference video to clear!";
constexpr std::string_view kNotCleared = "Reference video not cleared!";

// The sensors ShowReferenceVideo walks, so each call redoes both sensors' overlays and deviation
// figures.
constexpr Sensor kSensors[] = {Sensor::Master, Sensor::Slave};

// Built from the same QString as ReferenceVideoPath, so the existence checks and the load, save
// and remove calls all name one file.
std::filesystem::path FilePath(const AppState& state) {
    return {ReferenceVideoPath(state).toStdWString()};
}

// A negative pixel count is clamped to 0 before the unsigned cast, so -1 becomes 0 and not
// 4294967295.
std::uint32_t ConnectedPixelCount(const AppState& state) {
    return static_cast<std::uint32_t>(std::max<int>(0, state.device.hardwareInfo.PixelCount()));
}

// A reference taken on another line length says nothing about this one.
const measure::ReferenceVideo* FittingReference(const AppState& state) {
    // Points into state.referenceVideo. It is null when there is no reference or the counts
    // differ: a reference stored at 2048 pixels with a device reporting 1024 gives null, so the
    // overlays are cleared and the deviations read "-".
    const auto& reference = state.referenceVideo;
    return reference && reference->pixelCount == ConnectedPixelCount(state) ? &*reference : nullptr;
}

// An all-zero curve counts as no video, and so does an empty one, since any_of over nothing is
// false.
bool HasVideo(const measure::VideoCurve& curve) {
    return std::any_of(curve.begin(), curve.end(), [](std::uint16_t v) { return v != 0; });
}

void ShowText(AppContext& context, std::string_view text) {
    // A running transfer rewrites the line every cycle: there the answer is held to stay
    // readable; without one, a hold would only keep the next operation's text back.
    if (context.access.TransferRunning()) {
        context.status.HoldLayout(context.state.touchMode, text);
    } else {
        context.status.ShowLayout(context.state.touchMode, text);
    }
}

// The main window's graph first, then the touch video page's, for the given sensor.
std::vector<ui::VideoGraph*> GraphsOf(AppContext& context, Sensor sensor) {
    const bool master = sensor == Sensor::Master;
    Ui::PANEL& m = context.panels.PANEL();
    Ui::TouchVideoPanel& t = context.panels.TouchVideoPanel();
    return {master ? m.GRAPHVideoMaster : m.GRAPHVideoSlave,
            master ? t.GRAPHVideoMaster : t.GRAPHVideoSlave};
}

std::vector<QLineEdit*> DeviationDisplays(AppContext& context, Sensor sensor) {
    Ui::PANEL& m = context.panels.PANEL();
    Ui::TouchVideoPanel& t = context.panels.TouchVideoPanel();
    return sensor == Sensor::Master
               ? std::vector<QLineEdit*>{m.NDISPrefDevMaster, t.NDISPrefDevMaster}
               : std::vector<QLineEdit*>{m.NDISPrefDevSlave, t.NDISPrefDevSlave};
}

// Compares before setting or clearing, so repeated calls with an unchanged reference leave the
// graph alone; the uint16 samples become doubles to compare with referenceCurve().
void ShowOverlay(ui::VideoGraph& graph, const measure::VideoCurve* reference) {
    if (reference == nullptr) {
        if (!graph.referenceCurve().empty()) {
            graph.ClearReferenceCurve();
        }
        return;
    }
    const std::vector<double> values(reference->begin(), reference->end());
    if (graph.referenceCurve() != values) {
        graph.SetReferenceCurve(values);
    }
}

// Gives "-" when there is no fitting reference, when the live video is all zero, or when
// VideoDeviation returns nothing. Otherwise it gives one decimal, e.g. 3.14159 becomes "3.1". The
// window compared is the frame's EvalBeginPix to EvalEndPix.
QString DeviationText(const AppState& state, const measure::ReferenceVideo* reference,
                      Sensor sensor) {
    const measure::VideoCurve live = measure::VideoOf(state.video, sensor);
    if (reference == nullptr || !HasVideo(live)) {
        return QStringLiteral("-");
    }
    const auto deviation = measure::VideoDeviation(
        live, reference->Of(sensor), state.frame.Get(sensor, params::SensorField::EvalBeginPix),
        state.frame.Get(sensor, params::SensorField::EvalEndPix));
    return deviation ? QString::number(*deviation, 'f', 1) : QStringLiteral("-");
}

} // namespace

QString ReferenceVideoPath(const AppState& state) {
    return QDir(ParameterFileFolder(state)).filePath(QStringLiteral("KORVO-REFERENCE-VIDEO.txt"));
}

void LoadReferenceVideoAtStart(AppContext& context) {
    const QString path = ReferenceVideoPath(context.state);
    // No file is the normal case and is silent.
    if (!QFileInfo::exists(path)) {
        return;
    }
    measure::ReferenceVideoLoad load = measure::LoadReferenceVideo(FilePath(context.state));
    // A failed read leaves both state.referenceVideo and the file on disk untouched.
    if (!load.reference) {
        context.popups.Message(
            QStringLiteral("Reference video not loaded"),
            QStringLiteral("The reference video file\n%1\nwas not read and is left as it is:\n%2\n"
                           "The panel runs without a reference video.")
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(load.error)));
        return;
    }
    context.state.referenceVideo = std::move(load.reference);
    ShowReferenceVideo(context);
}

void StoreReferenceVideo(AppContext& context) {
    AppState& s = context.state;
    // A snapshot of the video last received, tagged with the pixel count of the device connected
    // now.
    measure::ReferenceVideo reference;
    reference.pixelCount = ConnectedPixelCount(s);
    reference.master = measure::VideoOf(s.video, Sensor::Master);
    reference.slave = measure::VideoOf(s.video, Sensor::Slave);
    // One sensor with video is enough; the other's zeros are stored with it.
    if (!HasVideo(reference.master) && !HasVideo(reference.slave)) {
        ShowText(context, kNoVideo);
        return;
    }
    const QString path = ReferenceVideoPath(s);
    if (QFileInfo::exists(path) &&
        !context.popups.AskYesNo(QStringLiteral("ATTENTION!"),
                                 QStringLiteral("Reference video already exists - overwrite ?"))) {
        return;
    }
    // A failed write returns before the state changes, so the previous reference stays in memory
    // and on screen.
    if (!measure::SaveReferenceVideo(FilePath(s), reference)) {
        ShowText(context, kNotStored);
        context.popups.Message(QStringLiteral("Reference video not stored"),
                               QStringLiteral("The reference video could not be written to\n%1")
                                   .arg(QDir::toNativeSeparators(path)));
        return;
    }
    s.referenceVideo = reference;
    ShowReferenceVideo(context);
    ShowText(context, kStored);
}

void ClearReferenceVideo(AppContext& context) {
    AppState& s = context.state;
    const QString path = ReferenceVideoPath(s);
    // A damaged file is cleared as well: it is the way to be rid of it from the panel.
    if (!s.referenceVideo && !QFileInfo::exists(path)) {
        ShowText(context, kNothingToClear);
        return;
    }
    if (!context.popups.AskYesNo(
            QStringLiteral("ATTENTION!"),
            QStringLiteral(
                "Clear the reference video?\nIt comes back only by storing it again."))) {
        return;
    }
    // The remove does not throw. A file that is already gone returns false with no error, so a
    // reference held only in memory is still cleared.
    std::error_code error;
    std::filesystem::remove(FilePath(s), error);
    if (error) {
        ShowText(context, kNotCleared);
        context.popups.Message(
            QStringLiteral("Reference video not cleared"),
            QStringLiteral("The reference video file\n%1\ncould not be removed:\n%2")
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(error.message())));
        return;
    }
    s.referenceVideo.reset();
    ShowReferenceVideo(context);
    ShowText(context, kCleared);
}

void ShowReferenceVideo(AppContext& context) {
    const measure::ReferenceVideo* reference = FittingReference(context.state);
    for (const Sensor sensor : kSensors) {
        const measure::VideoCurve* curve = reference ? &reference->Of(sensor) : nullptr;
        for (ui::VideoGraph* graph : GraphsOf(context, sensor)) {
            ShowOverlay(*graph, curve);
        }
        const QString text = DeviationText(context.state, reference, sensor);
        for (QLineEdit* display : DeviationDisplays(context, sensor)) {
            // setText only on a change, as this runs at every window push.
            if (display->text() != text) {
                display->setText(text);
            }
        }
    }
}

// Binds the store and clear buttons of both layouts; only commit events act. The lambdas capture
// context by reference, so it must outlive the buttons.
void BindReferenceVideo(AppContext& context) {
    Ui::PANEL& m = context.panels.PANEL();
    Ui::TouchVideoPanel& t = context.panels.TouchVideoPanel();
    for (QPushButton* store : {m.BTNStoreRef, t.BTNStoreRef}) {
        ui::Bind(store, [&context](int event) {
            if (event == ui::kEventCommit) {
                StoreReferenceVideo(context);
            }
        });
    }
    for (QPushButton* clear : {m.BTNClearRef, t.BTNClearRef}) {
        ui::Bind(clear, [&context](int event) {
            if (event == ui::kEventCommit) {
                ClearReferenceVideo(context);
            }
        });
    }
}

} // namespace korvo::app
