#include "monitor_run.h"

#include "ctl_commands.h"
#include "cycle/measurement_cycle.h"
#include "device/device_check.h"
#include "link/failure_cause.h"
#include "params/bounded_file_read.h"
#include "plant/broker_state.h"
#include "plant/device_identity.h"
#include "plant/journal_line.h"
#include "plant/measurement_record.h"
#include "plant/modbus_feed.h"
#include "plant/plant_messages.h"
#include "plant/reconnect_backoff.h"
#include "plant/record_sink.h"
#include "platform/event_wait.h"
#include "platform/modbus_server.h"
#include "platform/service_notifier.h"
#include "stop_signal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace korvo::ctl {

namespace {

constexpr std::string_view kJournalTag = "korvo-ctl monitor";
constexpr std::string_view kAnotherDeviceStatus =
    "Another device after reconnect - monitor stopped!";
constexpr std::string_view kStoppedStatus = "Monitor stopped.";
constexpr std::size_t kMaxPasswordBytes = 4096;
// The name of the password under $CREDENTIALS_DIRECTORY (systemd's LoadCredential=).
constexpr std::string_view kPasswordCredential = "korvo-mqtt-password";

std::int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The check's status lines as progress, its popups as failures; nothing else to show.
class CheckLines final : public device::DeviceCheckObserver {
  public:
    explicit CheckLines(Session& session) : session_(session) {}
    void ShowStatus(std::string_view text) override { session_.Note(text); }
    void ShowPopup(std::string_view title, std::string_view text) override {
        session_.NoteError(std::string(title) + " " + std::string(text));
    }

  private:
    Session& session_;
};

enum class Recovery { Resumed, Stopped, Refused, GaveUp };

// What one attempt to reach the pair ended with. Only a decision of the check refuses a device;
// a port that does not open or an exchange that fails is the line not being there yet.
enum class Reach { Accepted, Unreachable, Refused };

struct Attempt {
    Reach reach = Reach::Unreachable;
    std::string cause; // why it was not reached, or why the check refused it
    bool firmwareRead = false;
};

// Each record as a JSON line on stdout and to the broker, each event to the broker.
class MonitorOutput final : public plant::RecordSink {
  public:
    explicit MonitorOutput(bool toStdout) : toStdout_(toStdout) {}
    void Measurement(const plant::MeasurementRecord& record) override {
        const std::string json = plant::MeasurementJson(record);
        if (toStdout_ && !stdoutGone_) {
            std::cout << json << '\n' << std::flush;
            stdoutGone_ = !std::cout.good();
        }
        if (publisher) {
            publisher->PublishMeasurement(json);
        }
        if (modbus) {
            modbus->Measurement(record);
        }
    }
    void Event(std::int64_t timeMs, plant::LinkEvent event, std::string_view message) override {
        if (publisher) {
            publisher->PublishEvent(plant::LinkEventJson(timeMs, event, message));
        }
        if (modbus) {
            modbus->Event(timeMs, event, message);
        }
    }

    // The reader of stdout went away (EPIPE): what follows would be measured for no one.
    bool StdoutGone() const { return stdoutGone_; }

    std::unique_ptr<MqttPublisher> publisher;
    plant::ModbusFeed* modbus = nullptr;

  private:
    bool toStdout_;
    bool stdoutGone_ = false;
};

class Monitor {
  public:
    Monitor(Session& s, const MonitorRequest& r)
        : s_(s), request_(r), stop_([this] { wait_.Wake(); }), output_(r.toStdout),
          cycle_({.frame = s.frame,
                  .masterRecord = s.masterRecord,
                  .slaveRecord = s.slaveRecord,
                  .measurement = s.measurement,
                  .eval = eval_},
                 output_, &NowMs) {}

    int Run();

  private:
    bool StartPublishing();
    bool StartModbus();
    device::DeviceCheckResult CheckDevice();
    Attempt TryToReach();
    void NoteCause(const std::string& cause);
    bool GivingUp(const QElapsedTimer& since) const;
    std::int64_t WaitBefore(int attempt, const QElapsedTimer& since) const;
    Recovery FirstReach();
    void StartEvaluation();
    bool WaitUnlessStopped(std::int64_t ms);
    Recovery Recover();
    void Publish(plant::LinkEvent event, std::string_view message);
    void SetLinkState(plant::SensorLinkState state);
    int End(int exitCode);
    int GiveUp();

    Session& s_;
    const MonitorRequest& request_;
    platform::EventWait wait_;
    platform::ServiceNotifier service_;
    StopSignal stop_;
    plant::DeviceIdentity identity_;
    MonitorOutput output_;
    plant::ModbusBoard board_;
    plant::ModbusFeed feed_{board_};
    platform::ModbusServer modbus_{board_};
    measure::EvalContext eval_;
    cycle::MeasurementCycle cycle_;
    std::int64_t measured_ = 0;
    int reconnects_ = 0;
    std::string lastCause_;
};

bool Monitor::WaitUnlessStopped(std::int64_t ms) {
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!stop_.Requested() && !deadline.hasExpired()) {
        service_.Alive();
        wait_.Wait(service_.WaitSlice(static_cast<double>(deadline.remainingTime()) / 1000.0));
    }
    return !stop_.Requested();
}

device::DeviceCheckResult Monitor::CheckDevice() {
    CheckLines lines(s_);
    const auto pause = [this](double seconds) { s_.Pause(seconds); };
    device::DeviceCheckContext context{s_.Link(), s_.device, s_.masterRecord, s_.slaveRecord,
                                       s_.frame,  s_.curves, lines,           pause};
    return device::CheckDevice(context);
}

// The range from the records, the limits from the frame, as the panel has them after a check.
void Monitor::StartEvaluation() {
    const auto mode = s_.frame.Get(params::CommonField::EvalMode);
    eval_ = measure::EvalContext{};
    measure::UpdateEvalRange(eval_, mode, s_.masterRecord, s_.slaveRecord);
    measure::UpdateLimits(eval_, mode, s_.frame, 0, s_.masterRecord, s_.slaveRecord);
    feed_.DeviceChecked(identity_, mode);
}

void Monitor::SetLinkState(plant::SensorLinkState state) {
    if (output_.publisher) {
        output_.publisher->SetLinkState(state, NowMs());
    }
}

void Monitor::Publish(plant::LinkEvent event, std::string_view message) {
    output_.Event(NowMs(), event, message);
}

Attempt Monitor::TryToReach() {
    Attempt attempt;
    if (!s_.Reopen()) {
        attempt.cause = "the link cannot be opened: " + s_.Status().str();
        if (!s_.OpenCause().empty()) {
            attempt.cause += " - " + s_.OpenCause();
        }
        return attempt;
    }
    const device::DeviceCheckResult check = CheckDevice();
    attempt.firmwareRead = check.step > device::DeviceCheckStep::FirmwareInfo;
    if (check.Accepted()) {
        attempt.reach = Reach::Accepted;
        return attempt;
    }
    attempt.cause = "device check failed: " + s_.Status().str();
    using Step = device::DeviceCheckStep;
    if (check.step == Step::Designation || check.step == Step::FirmwareVersion) {
        attempt.reach = Reach::Refused;
        return attempt;
    }
    if (s_.Link().LastFailure().cause != link::FailureCause::None) {
        attempt.cause += " (" + link::DescribeFailureOfOrder(s_.Link().LastFailure()) + ")";
    }
    return attempt;
}

// A line that stays away says so once, not at every attempt of a wait that may last for days.
void Monitor::NoteCause(const std::string& cause) {
    if (cause != lastCause_) {
        s_.NoteError(cause);
        lastCause_ = cause;
    }
}

// The back-off, but never past the moment of giving up: the last attempt falls on it.
std::int64_t Monitor::WaitBefore(int attempt, const QElapsedTimer& since) const {
    const std::int64_t delay = plant::BackoffDelayMs(plant::BackoffSchedule{}, attempt);
    if (request_.giveUpAfterMs == 0) {
        return delay;
    }
    return std::clamp<std::int64_t>(request_.giveUpAfterMs - since.elapsed(), 0, delay);
}

bool Monitor::GivingUp(const QElapsedTimer& since) const {
    return request_.giveUpAfterMs > 0 && since.elapsed() >= request_.giveUpAfterMs;
}

// The first connection: a line PC may boot before its serial server or adapter is there, so it
// is retried as a lost link is; only a device the check refuses ends the run.
Recovery Monitor::FirstReach() {
    QElapsedTimer since;
    since.start();
    for (int attempt = 0;; ++attempt) {
        const Attempt reached = TryToReach();
        if (reached.reach == Reach::Accepted) {
            if (attempt > 0) {
                s_.Note("sensor pair reached after " + std::to_string(attempt + 1) + " attempts");
            }
            lastCause_.clear();
            return Recovery::Resumed;
        }
        NoteCause(reached.cause);
        if (reached.reach == Reach::Refused) {
            return Recovery::Refused;
        }
        if (GivingUp(since)) {
            return Recovery::GaveUp;
        }
        if (attempt == 0) {
            s_.Note("trying again with a growing wait (0.25 s to 30 s)");
        }
        const std::int64_t delay = WaitBefore(attempt, since);
        if (!WaitUnlessStopped(delay)) {
            return Recovery::Stopped;
        }
    }
}

// The failed cycle has told the broker already.
Recovery Monitor::Recover() {
    s_.NoteError(cycle::LinkLostMessage(s_.Link()));
    SetLinkState(plant::SensorLinkState::Lost);
    QElapsedTimer since;
    since.start();
    for (int attempt = 0;; ++attempt) {
        const std::int64_t delay = WaitBefore(attempt, since);
        s_.Note("reconnect attempt " + std::to_string(attempt + 1) + " in " +
                std::to_string(delay) + " ms");
        if (!WaitUnlessStopped(delay)) {
            return Recovery::Stopped;
        }
        const Attempt reached = TryToReach();
        const plant::DeviceIdentity now = plant::IdentityOf(s_.device);
        // A check that failed after the firmware text may still have told another device by
        // it; a check that failed before it tells nothing.
        const bool another =
            reached.reach == Reach::Accepted
                ? now != identity_
                : reached.firmwareRead && plant::FirmwareTextDiffers(identity_, now);
        if (another) {
            plant::DeviceIdentity seen = now;
            if (reached.reach != Reach::Accepted) {
                // Only the text was read now; the rest would compare stale values.
                seen = identity_;
                seen.firmwareText = now.firmwareText;
                seen.rawFirmware = now.rawFirmware;
            }
            const std::string message = "another device answers after the reconnect (" +
                                        plant::IdentityDifference(identity_, seen) +
                                        "): not resuming";
            s_.NoteError(message);
            Publish(plant::LinkEvent::AnotherDevice, message);
            s_.Status().Set(kAnotherDeviceStatus);
            return Recovery::Refused;
        }
        if (reached.reach == Reach::Refused) {
            const std::string message = "the device check refuses the device after the "
                                        "reconnect (" +
                                        reached.cause + "): not resuming";
            s_.NoteError(message);
            Publish(plant::LinkEvent::AnotherDevice, message);
            return Recovery::Refused;
        }
        if (reached.reach == Reach::Unreachable) {
            NoteCause(reached.cause);
            if (GivingUp(since)) {
                return Recovery::GaveUp;
            }
            continue;
        }
        lastCause_.clear();
        ++reconnects_;
        SetLinkState(plant::SensorLinkState::Measuring);
        s_.Note("reconnected to the same device, measuring again");
        Publish(plant::LinkEvent::Reconnected, "reconnected to the same device");
        StartEvaluation();
        return Recovery::Resumed;
    }
}

// The first line only: editors and `echo` leave a line end.
std::optional<std::string> ReadPasswordFrom(const std::string& path, std::string_view what,
                                            std::string& error) {
    const auto read = params::ReadFileBounded(path, kMaxPasswordBytes);
    if (read.status != params::FileReadStatus::Ok) {
        error = std::string(what) + " cannot be read: " + path;
        return std::nullopt;
    }
    return read.bytes.substr(0, read.bytes.find_first_of("\r\n"));
}

// An explicit --password-file first; then systemd's credential (LoadCredential=), which a
// service with a dynamic user can read and nobody else; then the environment, for hand use.
// `from` names where it came from, never what it is.
std::optional<std::string> ReadPassword(const MonitorRequest& r, std::string& error,
                                        std::string& from) {
    if (!r.passwordFile.empty()) {
        from = "--password-file";
        return ReadPasswordFrom(r.passwordFile, "the password file", error);
    }
    const char* credentials = std::getenv("CREDENTIALS_DIRECTORY");
    if (credentials != nullptr && *credentials != '\0') {
        const std::string path = std::string(credentials) + "/" + std::string(kPasswordCredential);
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) {
            from = "the credential " + std::string(kPasswordCredential);
            return ReadPasswordFrom(path, "the password credential", error);
        }
    }
    from = "KORVO_MQTT_PASSWORD";
    const char* env = std::getenv("KORVO_MQTT_PASSWORD");
    return std::string(env == nullptr ? "" : env);
}

bool Monitor::StartPublishing() {
    if (!request_.mqtt) {
        return true;
    }
    MqttSettings settings = *request_.mqtt;
    std::string error;
    std::string from;
    const auto password = ReadPassword(request_, error, from);
    if (!password) {
        s_.NoteError(error);
        return false;
    }
    if (!password->empty() && settings.user.empty()) {
        // The broker only takes a password with a user name: without one it is not sent.
        std::cerr << plant::JournalLine(plant::JournalPriority::Warning, kJournalTag,
                                        "a password is given (" + from +
                                            ") but no --user: it is not sent to the broker")
                  << '\n';
    }
    settings.password = *password;
    output_.publisher = std::make_unique<MqttPublisher>(std::move(settings));
    // Said on this thread, between measurements, so lines never mix.
    const auto notices = [this](plant::BrokerNotice notice) {
        QMetaObject::invokeMethod(
            &wait_,
            [this, notice = std::move(notice)] {
                std::cerr << plant::JournalLine(notice.priority, kJournalTag, notice.text) << '\n';
                wait_.Wake();
            },
            Qt::QueuedConnection);
    };
    if (!output_.publisher->Start(identity_, error, notices)) {
        s_.NoteError(error);
        output_.publisher.reset();
        return false;
    }
    s_.Note("publishing to " + request_.mqtt->host + ":" + std::to_string(request_.mqtt->port) +
            " under " + request_.mqtt->topicPrefix + " at QoS " +
            std::to_string(request_.mqtt->qos));
    return true;
}

// Before the link opens, so that a PLC sees "not yet connected" rather than no server, and a
// port that cannot be had ends the run before anything else starts.
bool Monitor::StartModbus() {
    if (!request_.modbus) {
        return true;
    }
    std::string error;
    if (!modbus_.Start(request_.modbus->host, request_.modbus->port, error)) {
        s_.NoteError(error);
        return false;
    }
    output_.modbus = &feed_;
    s_.Note("serving Modbus TCP on " + request_.modbus->host + ":" +
            std::to_string(modbus_.Port()));
    return true;
}

int Monitor::End(int exitCode) {
    service_.Stopping();
    if (output_.publisher) {
        output_.publisher->Finish();
        QCoreApplication::sendPostedEvents(&wait_);
        s_.Note("mqtt: " + plant::PublishCountsText(output_.publisher->Counts()));
    }
    if (modbus_.Running()) {
        const platform::ModbusServerCounts counts = modbus_.Counts();
        modbus_.Stop();
        s_.Note("modbus: requests=" + std::to_string(counts.requests) +
                " exceptions=" + std::to_string(counts.exceptions) +
                " connections=" + std::to_string(counts.connections));
    }
    s_.Note("measurements=" + std::to_string(measured_) +
            " reconnects=" + std::to_string(reconnects_));
    if (exitCode == kExitOk) {
        s_.Status().Set(kStoppedStatus);
    } else {
        s_.NoteError(s_.Status().str());
    }
    return exitCode;
}

int Monitor::GiveUp() {
    s_.NoteError("the sensor pair was not reached within " +
                 std::to_string(request_.giveUpAfterMs) + " ms (--give-up-after): giving up");
    return End(kExitGaveUp);
}

int Monitor::Run() {
    s_.UseJournalLines(std::string(kJournalTag));
    if (!StartModbus()) {
        s_.Status().Set("Modbus server could not start - monitor stopped!");
        return kExitFailed;
    }
    service_.Ready();
    if (request_.toStdout) {
        // A reader that goes away must end the run with its own status, not kill it by a
        // signal (as a shell pipe would) or be ignored (as under systemd, which ignores it).
        std::signal(SIGPIPE, SIG_IGN);
    }
    switch (FirstReach()) {
    case Recovery::Resumed:
        break;
    case Recovery::Stopped:
        return End(kExitOk);
    case Recovery::Refused:
        return End(kExitFailed);
    case Recovery::GaveUp:
        return GiveUp();
    }
    identity_ = plant::IdentityOf(s_.device);
    s_.Note("device: " + plant::IdentityJsonFields(identity_));
    if (!StartPublishing()) {
        s_.Status().Set("MQTT publishing could not start - monitor stopped!");
        return kExitFailed;
    }
    StartEvaluation();
    QDeadlineTimer due(0, Qt::PreciseTimer);
    while (!stop_.Requested() && (request_.count == 0 || measured_ < request_.count)) {
        service_.Alive();
        if (request_.intervalMs > 0) {
            if (!WaitUnlessStopped(due.remainingTime())) {
                break;
            }
            // Due times stay on a grid, so exchange times do not add up; after a long stall
            // the grid starts again instead of firing the missed ones in a burst.
            due += request_.intervalMs;
            if (due.hasExpired()) {
                due = QDeadlineTimer(request_.intervalMs, Qt::PreciseTimer);
            }
        }
        if (cycle_.Measure(s_.Link()).Ok()) {
            ++measured_;
            if (output_.StdoutGone()) {
                s_.NoteError("stdout cannot be written (its reader is gone): monitor stopped");
                s_.Status().Set(kStoppedStatus);
                return End(kExitStdoutGone);
            }
            continue;
        }
        const Recovery recovery = Recover();
        if (recovery == Recovery::Stopped) {
            break;
        }
        if (recovery == Recovery::Refused) {
            return End(kExitFailed);
        }
        if (recovery == Recovery::GaveUp) {
            return GiveUp();
        }
    }
    return End(kExitOk);
}

} // namespace

int RunMonitor(Session& session, const MonitorRequest& request) {
    Monitor monitor(session, request);
    return monitor.Run();
}

} // namespace korvo::ctl
