#pragma once
// One run of korvo-ctl: the open link and the program-wide records the core operations fill,
// as the panel holds them for its whole life.
#include "calib/calibration_record.h"
#include "ctl_options.h"
#include "link/clock.h"
#include "link/device_state.h"
#include "link/measurement_request.h"
#include "link/sensor_link.h"
#include "measure/measurement_frame.h"
#include "measure/video_frame.h"
#include "params/parameter_frame.h"
#include "platform/event_wait.h"
#include "platform/serial_transport.h"
#include "platform/tcp_transport.h"

#include <memory>
#include <string>
#include <string_view>

namespace korvo::ctl {

class Session {
  public:
    Session(LinkTarget target, int baudIndex);
    ~Session();

    // Opens the serial port or connects to the server; false with the reason in the status and
    // what failed in OpenCause().
    bool Open();
    // Lets go of the port or connection and opens it afresh, as after a pulled cable.
    bool Reopen();
    // RS-232 only: the port again at another baud index; false with the reason in the status.
    bool ReopenSerial(int baudIndex);
    bool IsTcp() const { return target_.kind == LinkTarget::Kind::Tcp; }

    link::SensorLink& Link() { return link_; }
    link::StatusText& Status() { return link_.Status(); }

    // Every frame of the link from now on as a line on stderr.
    void EnableTrace();

    // Waits while Qt keeps running, e.g. between XFLASH steps or recorder samples.
    void Pause(double seconds);

    // A progress line on stderr. The run's last status text is printed once more at the end
    // unless it was the last line already.
    void Note(std::string_view line);
    // From now on every line goes out as a journal line tagged `tag`: notes as information,
    // NoteError lines as errors.
    void UseJournalLines(std::string tag);
    void NoteError(std::string_view line);
    void NoteStatus() { Note(Status().str()); }
    // A line that the next one overwrites, shown only when stderr is a terminal (in a log it
    // would be one line per step); the next note starts below it.
    void Progress(std::string_view line);
    // The device or server and why the last open failed; empty after a good open.
    const std::string& OpenCause() const { return openCause_; }
    // "Cause: " and why the last open failed or else why the link's last exchange failed. Printed
    // before the final status of a failed run, since several causes share one status text.
    void NoteFailureCause();
    void PrintFinalStatus();

    params::ParameterFrame frame = params::ParameterFrame::StartValues();
    calib::CalibrationRecord masterRecord = calib::CalibrationRecord::StartValues();
    calib::CalibrationRecord slaveRecord = calib::CalibrationRecord::StartValues();
    link::DeviceState device;
    link::ReceivedCurves curves;
    measure::MeasurementFrame measurement;
    measure::VideoFrame video;

  private:
    LinkTarget target_;
    int baudIndex_;
    link::SteadyClock clock_;
    link::SensorLink link_{clock_};
    std::unique_ptr<platform::SerialTransport> serial_;
    std::unique_ptr<platform::TcpTransport> tcp_;
    platform::EventWait pauseWait_;
    std::unique_ptr<link::FrameObserver> trace_;
    void Emit(std::string_view line, bool error);

    std::string openCause_;
    bool progressShown_ = false;
    int stderrIsTerminal_ = -1; // not asked yet
    std::string journalTag_;
    std::string lastNote_;
    bool noted_ = false;
};

} // namespace korvo::ctl
