/*
 * Runs the simulator from one thread until SIGINT or SIGTERM. Each transport gets its own
 * Responder and Session, both built over the shared SimDevice, FaultPlan, RequestLog, LineSpeed
 * and OverlapCounter, so TCP and PTY requests act on one device state. Each loop pass gathers the
 * descriptors and the earliest session deadline and arms the wake timer. It then waits in ppoll
 * and accepts a client or services the sessions. On exit it closes a TCP client, reports the
 * overlap count and writes the XFLASH dump if asked.
 */
#include "sim/sim_server.h"

#include "sim/pty_port.h"
#include "sim/session.h"
#include "sim/sim_clock.h"
#include "sim/tcp_listener.h"
#include "sim/wake_timer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace korvo::sim {
namespace {

volatile std::sig_atomic_t g_stop = 0;

// A wake-up from the timer comes tens of microseconds late on a busy machine. For the moment a
// reply's last byte is due the loop wakes this much early and spins to it, so the exchange
// ends when the line would end it; every other piece may come a little late.
constexpr double kReplyEndLeadSeconds = 100e-6;

void OnStopSignal(int) {
    g_stop = 1;
}

// SIGINT and SIGTERM stay blocked except inside ppoll, so a signal can never slip in between
// the check of the stop flag and the wait.
sigset_t InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A write to a vanished TCP client then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    sigset_t previous;
    // The returned mask is the previous one minus SIGINT and SIGTERM; ppoll installs it while
    // waiting, the only time those signals get through.
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    sigdelset(&previous, SIGINT);
    sigdelset(&previous, SIGTERM);
    return previous;
}

// Truncates the file; an unopenable path and a failed write both leave the stream failed and give
// false.
bool DumpXFlash(const SimDevice& device, const std::string& path) {
    const auto image = device.Flash().Image();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    return static_cast<bool>(out);
}

// Responders and sessions are declared last, so they are destroyed before the members they refer
// to. options_ is a reference, so the SimOptions passed in must outlive the Server.
class Server {
  public:
    explicit Server(const SimOptions& options)
        : options_(options), device_(options.device), faults_(options.faults),
          speed_(options.baud) {}

    int Run();

  private:
    bool OpenTransports();
    void Loop(const sigset_t& waitMask);
    void Service(Session& session, short revents, bool isTcp, double now);
    void CloseTcpClient(double now);

    const SimOptions& options_;
    SimClock clock_;
    WakeTimer timer_;
    RequestLog log_;
    SimDevice device_;
    FaultPlan faults_;
    LineSpeed speed_;
    OverlapCounter overlaps_;
    TcpListener listener_;
    PtyPort pty_;
    std::unique_ptr<Responder> tcpResponder_;
    std::unique_ptr<Responder> ptyResponder_;
    std::unique_ptr<Session> tcpSession_;
    std::unique_ptr<Session> ptySession_;
};

// Prints the "TCP" and "PTY" lines and flushes stdout only once every chosen transport is open.
bool Server::OpenTransports() {
    std::string error;
    if (!timer_.Open(error) || !log_.Open(options_.logPath, error)) {
        std::fprintf(stderr, "korvo-sim: %s\n", error.c_str());
        return false;
    }
    if (options_.tcp) {
        if (!listener_.Open(options_.tcpHost, options_.tcpPort, error)) {
            std::fprintf(stderr, "korvo-sim: %s\n", error.c_str());
            return false;
        }
        tcpResponder_ = std::make_unique<Responder>(device_, faults_, log_, "tcp");
        tcpSession_ = std::make_unique<Session>(*tcpResponder_, speed_, log_, overlaps_,
                                                options_.faults.closeAfter);
        tcpSession_->StampArrivals(clock_);
        std::printf("TCP %s\n", listener_.BoundAddress().c_str());
    }
    if (options_.pty) {
        if (!pty_.Open(options_.ptyLink, error)) {
            std::fprintf(stderr, "korvo-sim: %s\n", error.c_str());
            return false;
        }
        ptyResponder_ = std::make_unique<Responder>(device_, faults_, log_, "pty");
        // Close-after is given only to the TCP session.
        ptySession_ = std::make_unique<Session>(*ptyResponder_, speed_, log_, overlaps_, 0);
        ptySession_->Attach(pty_.masterFd(), false);
        std::printf("PTY %s\n", pty_.slavePath().c_str());
    }
    std::fflush(stdout);
    return true;
}

void Server::CloseTcpClient(double now) {
    close(tcpSession_->fd());
    tcpSession_->Detach();
    log_.Write(now, "tcp", "DISCONNECT");
}

// Advancing first sends what is already due, and input is read only when poll reported it.
// Advancing again handles requests just read in the same pass. A closed TCP session drops its
// client, which makes Loop poll the listener again.
void Server::Service(Session& session, short revents, bool isTcp, double now) {
    Session::Status status = session.Advance(now);
    if (status == Session::Status::Open && (revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        status = session.OnReadable(now);
    }
    if (status == Session::Status::Open) {
        status = session.Advance(now);
    }
    if (status == Session::Status::Closed) {
        if (isTcp) {
            CloseTcpClient(now);
        } else {
            // The terminal itself stays; only the half-read input and pending replies go.
            session.Attach(pty_.masterFd(), false);
        }
    }
}

// The listener is watched only while no client is attached. POLLOUT is asked only for pending
// output, and the timer goes last. ppoll has no timeout, so the timer, armed for the earliest
// deadline, wakes timed work.
void Server::Loop(const sigset_t& waitMask) {
    while (g_stop == 0) {
        double now = clock_.Now();
        std::vector<pollfd> fds;
        std::optional<double> deadline;
        bool replyEnd = false; // the deadline is the moment a reply's last byte is due
        const auto watch = [&](Session* s) {
            if (s == nullptr || !s->Attached()) {
                return;
            }
            fds.push_back(
                {s->fd(), static_cast<short>(POLLIN | (s->WantsWritable() ? POLLOUT : 0)), 0});
            if (const auto d = s->Deadline(now); d && (!deadline || *d < *deadline)) {
                deadline = *d;
                replyEnd = s->ReplyEnd() == *d;
            }
        };
        const bool listening = tcpSession_ && !tcpSession_->Attached();
        if (listening) {
            fds.push_back({listener_.fd(), POLLIN, 0});
        }
        watch(tcpSession_.get());
        watch(ptySession_.get());
        if (deadline) {
            // Example: a reply end due at 2.000000 s arms the timer for 1.999900 s; other
            // deadlines are armed exactly.
            timer_.ArmAt(clock_.Absolute(*deadline - (replyEnd ? kReplyEndLeadSeconds : 0.0)));
        } else {
            timer_.Disarm();
        }
        fds.push_back({timer_.fd(), POLLIN, 0});
        const int rc = ppoll(fds.data(), fds.size(), nullptr, &waitMask);
        // EINTR comes from a stop signal; the loop condition then ends the loop.
        if (rc < 0 && errno != EINTR) {
            std::perror("korvo-sim: ppoll");
            return;
        }
        now = clock_.Now();
        // fds.back() is the timer because it is pushed last. For a reply end the loop then spins
        // on the clock, e.g. from a wake at 1.999950 s for the remaining 50 µs.
        if (rc > 0 && (fds.back().revents & POLLIN) != 0) {
            timer_.Clear();
            while (replyEnd && now < *deadline) {
                now = clock_.Now();
            }
        }
        const auto revents = [&](int fd) {
            for (const pollfd& p : fds) {
                if (p.fd == fd) {
                    return rc > 0 ? p.revents : short{0};
                }
            }
            return short{0};
        };
        // While listening the session is detached, so a new client is first serviced on the next
        // pass.
        if (listening && (revents(listener_.fd()) & POLLIN) != 0) {
            if (const int client = listener_.Accept(); client >= 0) {
                tcpSession_->Attach(client, true);
                log_.Write(now, "tcp", "CONNECT");
            }
        } else if (tcpSession_ && tcpSession_->Attached()) {
            Service(*tcpSession_, revents(tcpSession_->fd()), true, now);
        }
        // Serviced every pass, even without events, so its deadlines are met.
        if (ptySession_) {
            Service(*ptySession_, revents(pty_.masterFd()), false, now);
        }
    }
}

// Signals are blocked before start-up, so one sent then waits for the first ppoll. The process
// returns 1 if start-up or the dump fails.
int Server::Run() {
    const sigset_t waitMask = InstallSignalHandlers();
    if (!OpenTransports()) {
        return 1;
    }
    Loop(waitMask);
    const double now = clock_.Now();
    if (tcpSession_ && tcpSession_->Attached()) {
        CloseTcpClient(now);
    }
    const std::string summary = "overlaps: " + std::to_string(overlaps_.count);
    log_.Write(now, "sim", summary);
    std::printf("%s\n", summary.c_str());
    std::fflush(stdout);
    if (!options_.xflashDumpPath.empty() && !DumpXFlash(device_, options_.xflashDumpPath)) {
        std::fprintf(stderr, "korvo-sim: cannot write %s\n", options_.xflashDumpPath.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int RunSimServer(const SimOptions& options) {
    return Server(options).Run();
}

} // namespace korvo::sim
