// measure, video and record: measured values and video signals, one request per frame.
#include "calib/calibration_transfer.h"
#include "ctl_commands.h"
#include "device/device_check.h"
#include "duration_text.h"
#include "link/measurement_request.h"
#include "link/parameter_transfer.h"
#include "params/atomic_file.h"
#include "recorder/recorder_file.h"
#include "recorder/recording_end.h"
#include "video_picture.h"
#include "recorder/recording_progress.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

namespace korvo::ctl {

namespace {

// The usage text names this maximum.
constexpr long long kMaxCount = 1'000'000'000;
// The header writes the number of samples as a signed 16-bit value.
constexpr long long kMaxRecordSamples = 32767;
// At most one day, 86400 s, between recorded samples.
constexpr double kMaxIntervalSeconds = 86400.0;
constexpr std::string_view kNotRegularFileText =
    "Recorder file is not a regular file - not written!";

// Each of the count rows is one request. The first failed exchange ends the run with kExitFailed,
// and the rows already printed stay on stdout. Each row is flushed so a reader sees it at once.
int RunMeasure(Session& s, long long count) {
    for (long long i = 0; i < count; ++i) {
        if (!Succeeded(link::RequestMeasurement(s.Link(), s.measurement))) {
            return kExitFailed;
        }
        std::cout << recorder::BuildRecorderRow(s.measurement) << std::flush;
    }
    return kExitOk;
}

void PrintVideoLine(const measure::VideoFrame& video, bool master) {
    // One line of kVideoSamples tab-separated values, with no tab before the first. The flag
    // chooses Master or Slave samples.
    for (std::size_t i = 0; i < measure::kVideoSamples; ++i) {
        std::cout << (i == 0 ? "" : "\t") << (master ? video.Master(i) : video.Slave(i));
    }
    std::cout << '\n';
}

struct PictureRequest {
    PictureFormat format;
    std::string path;
};

struct VideoRequest {
    // One frame unless --count says otherwise.
    long long count = 1;
    std::vector<PictureRequest> pictures;
};

constexpr std::string_view kPictureNotWrittenText = "Video picture not written!";

// What the panel draws over the video besides the samples: the full scale from the hardware
// information, each sensor's threshold mode and level from RAM, and in AUTO the sensor's curve.
bool ReadPictureSources(Session& s) {
    // The hardware information is read first, and a failure there skips the RAM frame read.
    // Success means a RAM frame arrived.
    if (!device::ReadHardwareInfo(s.Link(), s.device)) {
        return false;
    }
    return link::GetFrame(s.Link(), params::ParameterSource::Ram, s.frame, s.curves,
                          link::GetFrameContext{})
        .frameReceived;
}

// The last frame's picture, each file whole or not at all.
bool WritePictures(Session& s, const std::vector<PictureRequest>& pictures) {
    // The pictures are drawn from the video last received, with the frame, curves and device data
    // read before the loop. One set of sensors serves every requested format.
    const auto sensors = TransferVideoPictures(s.video, s.frame, s.curves, s.device);
    for (const PictureRequest& picture : pictures) {
        const QByteArray bytes = DrawVideoPicture(sensors, picture.format);
        std::error_code why;
        // An empty encoding counts as failure. Only a successful write reaches continue, and the
        // first failure sets the status and stops, so later pictures are not attempted.
        if (bytes.isEmpty()) {
            s.Note(params::CannotWriteText(picture.path, "the picture could not be encoded"));
        } else if (!params::WriteFileAtomically(
                       picture.path,
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                       why)) {
            s.Note(params::CannotWriteText(picture.path, why.message()));
        } else {
            continue;
        }
        s.Status().Set(kPictureNotWrittenText);
        return false;
    }
    return true;
}

int RunVideo(Session& s, const VideoRequest& request) {
    for (const PictureRequest& picture : request.pictures) {
        // Every path is checked before any link traffic, so a bad name fails without a single
        // request.
        if (!WritableOutput(s, picture.path, kPictureNotWrittenText)) {
            return kExitFailed;
        }
    }
    // The extra reads for the picture overlay happen only when a picture was asked for.
    if (!request.pictures.empty() && !ReadPictureSources(s)) {
        return kExitFailed;
    }
    for (long long i = 0; i < request.count; ++i) {
        // Each frame prints two lines, master then slave, and flushes them together.
        if (!Succeeded(link::RequestVideo(s.Link(), link::VideoKind::Signals, s.video, s.curves))) {
            return kExitFailed;
        }
        PrintVideoLine(s.video, true);
        PrintVideoLine(s.video, false);
        std::cout.flush();
    }
    // With no pictures WritePictures loops over nothing and returns true, so the exit follows the
    // frames alone.
    return ExitFor(WritePictures(s, request.pictures));
}

struct RecordRequest {
    std::string path;
    double intervalSeconds = 0.0;
    int samples = 0;
};

// The current local date and time are stamped in. Samples are at most 32767, so the 16-bit cast
// keeps them.
recorder::RecorderHeaderValues HeaderValues(const RecordRequest& request) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return recorder::RecorderHeaderValues{
        recorder::FormatRecorderDate(date.year(), date.month(), date.day()),
        recorder::FormatRecorderTime(time.hour(), time.minute(), time.second()),
        request.intervalSeconds, static_cast<std::uint16_t>(request.samples)};
}

// The header describes the pair as it is now: setpoint from RAM, ranges and slopes from the
// calibration records. Without them there is no header worth writing.
bool ReadHeaderSources(Session& s) {
    const auto got = link::GetFrame(s.Link(), params::ParameterSource::Ram, s.frame, s.curves,
                                    link::GetFrameContext{});
    // Short-circuit: the calibration records are read only after a RAM frame arrived.
    return got.frameReceived &&
           Succeeded(calib::ReadCalibrationRecords(s.Link(), s.masterRecord, s.slaveRecord));
}

int RunRecord(Session& s, const RecordRequest& request) {
    // The path is checked before any link traffic.
    const auto output = WritableOutput(s, request.path, kNotRegularFileText);
    if (!output || !ReadHeaderSources(s)) {
        return kExitFailed;
    }
    // Looked at again as it is opened: the sensor may have kept us long enough for the name to
    // stand for something else now.
    params::OutputFileOpening opening = params::OutputFile::OpenEmpty(request.path);
    if (!opening.file) {
        s.Note(opening.refusal);
        s.Status().Set(opening.notRegular ? std::string(kNotRegularFileText)
                                          : "Recorder file cannot be written: " + request.path);
        return kExitFailed;
    }
    recorder::RecorderFileWriter writer(std::move(*opening.file));
    if (!writer.AppendHeader(recorder::RecorderHeaderVariant::Main, HeaderValues(request), s.frame,
                             s.masterRecord, s.slaveRecord)) {
        s.Status().Set("Recorder file cannot be written: " + request.path);
        return kExitFailed;
    }
    // Samples are due on a fixed grid from the first one, so exchange times do not add up. A
    // row that did not reach the file is taken again at the next sample, as on the panel.
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The loop counts attempts, not rows. It ends when rowsAppended reaches samples, so i can
    // exceed samples when rows fail.
    for (long long i = 0; writer.rowsAppended() < request.samples; ++i) {
        // Due time is i times the interval from the first sample. With 0.5 s, sample 3 is due at
        // 1500 ms. With interval 0, every sample is due at once.
        const auto due =
            static_cast<qint64>(static_cast<double>(i) * request.intervalSeconds * 1000.0);
        const qint64 waitMs = due - sinceStart.elapsed();
        // When the exchange ran late, waitMs is zero or less, and the next request goes out with
        // no pause.
        if (waitMs > 0) {
            s.Pause(static_cast<double>(waitMs) / 1000.0);
        }
        if (!Succeeded(link::RequestMeasurement(s.Link(), s.measurement))) {
            // The rows taken before the line failed are in the file; say how many.
            s.Note(recorder::RecordingCountsText(writer.rowsAppended(), writer.rowsFailed()));
            return kExitFailed;
        }
        // A row that was not appended ends the run only when the writer also reports WriteFailing.
        // Otherwise the loop moves on to the next sample.
        if (!writer.AppendRow(s.measurement) && writer.WriteFailing()) {
            s.Status().Set(recorder::RecordingClosingText(
                recorder::RecordingEnd::WriteFailed, writer.rowsAppended(), writer.rowsFailed()));
            return kExitFailed;
        }
        const double elapsed = static_cast<double>(sinceStart.elapsed()) / 1000.0;
        const std::int64_t taken = writer.rowsAppended();
        // Progress uses the rows actually in the file and the time since the first sample.
        s.Progress(recorder::RecordingProgressText(
            taken, request.samples,
            recorder::SecondsLeft(taken, request.samples, request.intervalSeconds, elapsed)));
    }
    // The count closes every run, so a script's log says what the file holds.
    s.Note(recorder::RecordingCountsText(writer.rowsAppended(), writer.rowsFailed()));
    return kExitOk;
}

std::optional<long long> CountOption(const CommandArgs& parsed) {
    const std::string* text = parsed.Value("--count");
    // With no --count the default is one frame. A given value must be 1 to kMaxCount.
    return text == nullptr ? std::optional<long long>(1) : ParseInteger(*text, 1, kMaxCount);
}

// Shared by the commands that take only --count. The run function and the count are captured for
// later.
Prepared PrepareFrameLoop(std::span<const std::string> args, int (*run)(Session&, long long)) {
    static constexpr OptionSpec kOptions[] = {{"--count"}};
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, kOptions, 0, 0, parsed)) {
        return Prepared{{}, error};
    }
    const auto count = CountOption(parsed);
    if (!count) {
        return Refuse("--count needs a number of frames from 1 to " + std::to_string(kMaxCount));
    }
    return Prepared{[run, n = *count](Session& s) { return run(s, n); }, {}};
}

Prepared PrepareMeasure(std::span<const std::string> args) {
    return PrepareFrameLoop(args, RunMeasure);
}

Prepared PrepareVideo(std::span<const std::string> args) {
    static constexpr OptionSpec kOptions[] = {{"--count"}, {"--png"}, {"--svg"}};
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, kOptions, 0, 0, parsed)) {
        return Prepared{{}, error};
    }
    VideoRequest request;
    const auto count = CountOption(parsed);
    if (!count) {
        return Refuse("--count needs a number of frames from 1 to " + std::to_string(kMaxCount));
    }
    request.count = *count;
    // The --png entry is queued before --svg when both are given, and each must name a non-empty
    // path.
    for (const auto& [option, format] :
         {std::pair{"--png", PictureFormat::Png}, std::pair{"--svg", PictureFormat::Svg}}) {
        if (const std::string* path = parsed.Value(option)) {
            if (path->empty()) {
                return Refuse(std::string(option) + " needs a file name");
            }
            request.pictures.push_back({format, *path});
        }
    }
    Prepared prepared{[request](Session& s) { return RunVideo(s, request); }, {}};
    // Set only when some picture is to be written.
    prepared.drawsPictures = !request.pictures.empty();
    return prepared;
}

Prepared PrepareRecord(std::span<const std::string> args) {
    static constexpr OptionSpec kOptions[] = {{"-o"}, {"--interval"}, {"--samples"}};
    CommandArgs parsed;
    if (auto error = ParseCommandArgs(args, kOptions, 0, 0, parsed)) {
        return Prepared{{}, error};
    }
    const std::string* path = parsed.Value("-o");
    const std::string* interval = parsed.Value("--interval");
    const std::string* samples = parsed.Value("--samples");
    if (path == nullptr || path->empty() || interval == nullptr || samples == nullptr) {
        return Refuse("record needs -o FILE, --interval S and --samples N");
    }
    // A bare number counts as seconds, from 0 to 86400. Samples must be 1 to 32767, the limit of
    // the header's signed field.
    const auto seconds = ParseDuration(*interval, BareUnit::Seconds, 0.0, kMaxIntervalSeconds);
    const auto count = ParseInteger(*samples, 1, kMaxRecordSamples);
    if (!seconds || !count) {
        return Refuse("--interval needs 0 to 86400 seconds (or with a unit: 100ms, 0.5s), "
                      "--samples 1 to 32767");
    }
    // The count is at most 32767, so the int cast keeps it.
    RecordRequest request{*path, *seconds, static_cast<int>(*count)};
    return Prepared{[request](Session& s) { return RunRecord(s, request); }, {}};
}

constexpr Command kCommands[] = {
    {"measure", PrepareMeasure}, {"video", PrepareVideo}, {"record", PrepareRecord}};

} // namespace

std::span<const Command> MeasurementCommands() {
    return kCommands;
}

} // namespace korvo::ctl
