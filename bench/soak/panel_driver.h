#pragma once
// The panel in this process, offscreen, worked the way an operator works it: START, read the
// status line when the transfer ends, reconnect through the connection dialog when the link is
// gone, START again. A recording on the recorder page runs beside it the whole time.
#include "app/application.h"
#include "link/failure_cause.h"
#include "quiet_popups.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace korvo::soak {

struct TransferEnd {
    bool started = true; // false: the start button was dimmed, nothing ran
    bool failed = false;
    // Failed, but the link recorded no new failure: the start ran no exchange at all, and the
    // failure on show is the one before it.
    bool ranNothing = false;
    link::LinkFailure failure;
    QString mainStatus;
    QString expectedFailureStatus; // what the status line must say after a failure
};

class PanelDriver {
  public:
    // A program folder with a settings file for the TCP port or the serial device path.
    bool Start(const QString& folder, bool tcp, int port, const QString& device);

    // START; returns when the transfer has ended (failed, or stopped by Stop()).
    TransferEnd RunTransfer();
    // STOP (which the recorder page's start waits for after a failed transfer), then START on
    // the recorder page: a recording into `path` (appended), five rows a second, with the
    // measurement transfer it runs; returns when both have ended.
    TransferEnd RunRecording(const QString& path);
    // STOP, as pressed while the transfer runs.
    void Stop();
    bool TransferRunning();

    // CONNECT, then Try until the device check passes (at most `attempts` tries, a second
    // apart), then Accept. True once the panel can measure again.
    bool Reconnect(int attempts);

    // Over all recordings so far, as the recorder counted them.
    long recorderRowsWritten() const { return rowsWritten_; }
    long recorderRowsFailed() const { return rowsFailed_; }

  private:
    TransferEnd Ended(std::uint64_t failuresBefore);
    std::uint64_t LinkFailures() const;

    long rowsWritten_ = 0;
    long rowsFailed_ = 0;
    bench::QuietPopups popups_;
    std::unique_ptr<app::Application> app_;
};

} // namespace korvo::soak
