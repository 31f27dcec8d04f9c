/*
 * Owns the sensor link and its transport for one run, and prints every line the run writes to
 * stderr. Open connects over TCP or opens the serial port, and attaches the transport to the link
 * only after the open succeeds. Reopen and ReopenSerial detach the link before a transport is
 * released or opened again. Note, NoteError and Progress all share one stderr. Emit ends a pending
 * progress line, wraps the text as a journal line once a tag is set, and remembers it so that
 * PrintFinalStatus does not print the same status twice.
 */
#include "ctl_session.h"

#include "link/failure_cause.h"
#include "link/frame_trace_text.h"
#include "plant/journal_line.h"

#include <QDeadlineTimer>
#include <iostream>
#include <unistd.h>

namespace korvo::ctl {

namespace {

// Trace lines go through the session's notes, so the status still ends the run's stderr.
class StderrTrace final : public link::FrameObserver {
  public:
    // Frame and failure times are printed relative to originSeconds, the clock reading taken when
    // tracing was enabled.
    StderrTrace(Session& session, double originSeconds)
        : session_(session), origin_(originSeconds) {}
    void OnFrame(const link::FrameRecord& record) override {
        // The line buffer is a member and is refilled for every record.
        link::FormatFrameRecord(record, origin_, line_);
        session_.Note(line_);
    }
    void OnFailure(const link::LinkFailure& failure, double seconds) override {
        link::FormatFailureRecord(failure, seconds, origin_, line_);
        session_.Note(line_);
    }

  private:
    Session& session_;
    double origin_;
    std::string line_;
};

} // namespace

Session::Session(LinkTarget target, int baudIndex)
    : target_(std::move(target)), baudIndex_(baudIndex) {}

Session::~Session() {
    // The link must not keep a transport or an observer that is about to go.
    link_.Attach(nullptr);
    link_.SetFrameObserver(nullptr);
}

void Session::EnableTrace() {
    trace_ = std::make_unique<StderrTrace>(*this, clock_.Now());
    link_.SetFrameObserver(trace_.get());
}

bool Session::Open() {
    if (IsTcp()) {
        link_.SetCommType(base::CommType::Tcp);
        tcp_ = std::make_unique<platform::TcpTransport>();
        const QString host = QString::fromStdString(target_.host);
        const link::OpenResult connected = tcp_->ConnectTcp(host, target_.tcpPort);
        Status().Set(connected.status);
        // The cause is preferred; only when it is empty does the detail stand in.
        openCause_ = connected.cause.empty() ? connected.detail : connected.cause;
        if (!connected.opened) {
            return false;
        }
        // The link gets the transport only once it is connected, so a failed connect leaves it
        // with none.
        link_.Attach(tcp_.get());
        NoteStatus();
        return true;
    }
    link_.SetCommType(base::CommType::Rs232);
    serial_ = std::make_unique<platform::SerialTransport>();
    // The serial path shares its open code with a baud change, starting from the stored baud
    // index.
    return ReopenSerial(baudIndex_);
}

bool Session::Reopen() {
    // The link must not keep the transport that is about to go.
    link_.Attach(nullptr);
    // Only one of the two transports was ever created; resetting both covers either target kind.
    tcp_.reset();
    serial_.reset();
    return Open();
}

bool Session::ReopenSerial(int baudIndex) {
    // serial_ must already exist, so this works only after Open on a serial target; the link lets
    // go of it before it is reopened in place.
    link_.Attach(nullptr);
    baudIndex_ = baudIndex;
    const link::OpenResult result =
        target_.kind == LinkTarget::Kind::Device
            ? serial_->OpenSerialDevice(QString::fromStdString(target_.device), baudIndex)
            : serial_->OpenSerialPort(target_.comPort, baudIndex);
    Status().Set(result.status);
    openCause_ = result.cause.empty() ? result.detail : result.cause;
    if (result.opened) {
        link_.Attach(serial_.get());
        NoteStatus();
    }
    return result.opened;
}

void Session::Pause(double seconds) {
    // Wait is repeated for whatever time remains until the deadline passes, so an early return
    // does not shorten the pause; 0.25 s becomes a 250 ms deadline.
    const QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000.0), Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        pauseWait_.Wait(static_cast<double>(deadline.remainingTime()) / 1000.0);
    }
}

namespace {
// Some texts end with the line break their status box needs; on stderr it would only leave an
// empty last line.
std::string_view WithoutLineEnd(std::string_view text) {
    // Any run of trailing breaks goes, so "OK\r\n" becomes "OK".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}
} // namespace

void Session::Note(std::string_view line) {
    Emit(line, false);
}

void Session::UseJournalLines(std::string tag) {
    journalTag_ = std::move(tag);
}

void Session::NoteError(std::string_view line) {
    Emit(line, true);
}

void Session::Progress(std::string_view line) {
    // The terminal check runs once: -1 means not asked yet, then 1 or 0 is kept.
    if (stderrIsTerminal_ < 0) {
        stderrIsTerminal_ = ::isatty(STDERR_FILENO) == 1 ? 1 : 0;
    }
    if (stderrIsTerminal_ == 0) {
        return;
    }
    // Back to the line's start, the new text, the rest of the old one cleared.
    std::cerr << '\r' << WithoutLineEnd(line) << "\x1b[K" << std::flush;
    progressShown_ = true;
}

void Session::Emit(std::string_view line, bool error) {
    line = WithoutLineEnd(line);
    // The progress line has no line end, so one is written first and the note starts below it.
    if (progressShown_) {
        std::cerr << '\n';
        progressShown_ = false;
    }
    if (journalTag_.empty()) {
        std::cerr << line << '\n';
    } else {
        using plant::JournalPriority;
        std::cerr << plant::JournalLine(error ? JournalPriority::Error : JournalPriority::Info,
                                        journalTag_, line)
                  << '\n';
    }
    // The stripped text is kept so that PrintFinalStatus compares like with like.
    lastNote_.assign(line);
    noted_ = true;
}

void Session::NoteFailureCause() {
    // A recorded open cause wins. The link's last failure is described only when there is no open
    // cause and that failure's cause is not None.
    if (!openCause_.empty()) {
        Note("Cause: " + openCause_);
        return;
    }
    const link::LinkFailure& failure = link_.LastFailure();
    if (failure.cause != link::FailureCause::None) {
        Note("Cause: " + link::DescribeFailureOfOrder(failure));
    }
}

void Session::PrintFinalStatus() {
    // The status is printed again unless it was already the last line; a status ending in a line
    // break still counts as the same text.
    if (!noted_ || lastNote_ != WithoutLineEnd(Status().str())) {
        Note(Status().str());
    }
    std::cerr.flush();
}

} // namespace korvo::ctl
