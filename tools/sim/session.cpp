/*
 * Drives one client connection between the event loop and the responder. OnReadable reads in
 * bounded chunks, turns the bytes into planned replies and queues them, noting any request that
 * arrives while an earlier reply is still pending. Advance takes replies off the queue one at a
 * time and writes each byte only once the paced line would have carried it. Deadline and ReplyEnd
 * tell the loop when to wake, and WantsWritable when to wait on the descriptor. Detach clears
 * every piece of per-connection state, so a new client never inherits replies, counts or a
 * half-parsed frame.
 */
#include "sim/session.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace korvo::sim {
namespace {

constexpr std::size_t kReadChunk = 4096;
// A client that never pauses must not keep the loop from writing replies (or serving the other
// channel): after this many chunks the loop gets control back and polls again.
constexpr int kChunksPerWakeup = 16;
// stderr may be a pipe nobody reads until the end: only the first overlaps are printed there
// (all of them are counted and logged), so a flood can never block the sim.
constexpr std::size_t kOverlapsOnStderr = 100;
// A client that floods requests faster than the line carries replies gets no more than this
// many answers queued; the rest are dropped, as a real sensor's input buffer would overflow.
constexpr std::size_t kMaxQueuedReplies = 64;

} // namespace

Session::Session(Responder& responder, LineSpeed& speed, RequestLog& log, OverlapCounter& overlaps,
                 std::uint32_t closeAfter)
    : responder_(responder), speed_(speed), log_(log), overlaps_(overlaps),
      closeAfter_(closeAfter) {}

void Session::Attach(int fd, bool isSocket) {
    // Attaching always resets first, so a queue or partial reply left from the previous descriptor
    // cannot be written to the new one.
    Detach();
    fd_ = fd;
    isSocket_ = isSocket;
}

void Session::Detach() {
    fd_ = -1;
    blockedOnWrite_ = false;
    queue_.clear();
    current_.reset();
    lineFreeAt_ = 0.0;
    exchanges_ = 0;
    closeDue_ = false;
    // The parser is reset too, so bytes of an unfinished frame from the old client are not joined
    // to the new client's bytes.
    responder_.Reset();
}

bool Session::Busy() const {
    // Silent queued entries do not count: a request that will get no answer cannot make a later
    // request an overlap.
    return current_.has_value() || std::any_of(queue_.begin(), queue_.end(),
                                               [](const PlannedReply& p) { return !p.Silent(); });
}

void Session::NoteOverlap(const PlannedReply& incoming, double now) {
    // The order reported is the last queued reply that will send bytes, falling back to the reply
    // being sent, or 0 when neither exists.
    std::uint8_t replying = current_ ? current_->plan.requestOrder : 0;
    for (const PlannedReply& queued : queue_) {
        if (!queued.Silent()) {
            replying = queued.requestOrder;
        }
    }
    ++overlaps_.count;
    const std::string text = "OVERLAP: request order " + std::to_string(incoming.requestOrder) +
                             " arrived while replying to order " + std::to_string(replying);
    // The counter is shared by all channels, so the cap is global. The 100th overlap is printed
    // with a note that later ones go to the log only.
    if (overlaps_.count <= kOverlapsOnStderr) {
        std::fprintf(stderr, "%s%s\n", text.c_str(),
                     overlaps_.count == kOverlapsOnStderr ? " (further overlaps: log only)" : "");
    }
    log_.Write(now, responder_.channel(), text);
}

ssize_t Session::ReadChunk(std::uint8_t* into, std::size_t size, std::optional<double>& stamped) {
    // Timestamps are only read on sockets that were given a clock through StampArrivals; anything
    // else falls back to plain read.
    if (!isSocket_ || arrivalClock_ == nullptr) {
        return read(fd_, into, size);
    }
    iovec data{into, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(fd_, &message, 0);
    // Control messages are only walked after a successful read. If several timestamps arrive, the
    // last one wins.
    for (cmsghdr* c = n > 0 ? CMSG_FIRSTHDR(&message) : nullptr; c != nullptr;
         c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            stamped = arrivalClock_->FromRealtime(stamp);
        }
    }
    return n;
}

Session::Status Session::OnReadable(double now) {
    std::uint8_t buffer[kReadChunk];
    // Reading stops after kChunksPerWakeup chunks even if data remains. An EINTR retry also uses
    // up one of those chunks.
    for (int chunk = 0; chunk < kChunksPerWakeup && fd_ >= 0; ++chunk) {
        std::optional<double> stamped;
        const ssize_t n = ReadChunk(buffer, sizeof buffer, stamped);
        if (n == 0) {
            return Status::Closed;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Having no data left is the normal way out of the loop. Any other read error ends the
            // session.
            return (errno == EAGAIN || errno == EWOULDBLOCK) ? Status::Open : Status::Closed;
        }
        for (PlannedReply& plan : responder_.Feed({buffer, static_cast<std::size_t>(n)}, now)) {
            // Only a request whose first byte was timed at this read gets the kernel stamp. A
            // request that began in an earlier read keeps the time it already had.
            if (stamped && plan.requestFirstByte == now) {
                plan.requestFirstByte = StampedArrival(*stamped, now);
            }
            // The overlap is checked before the new plan is queued, so it is compared only with
            // requests that came earlier.
            if (Busy()) {
                NoteOverlap(plan, now);
            }
            // Dropped plans never reach the queue, so they do not count as exchanges for
            // closeAfter.
            if (queue_.size() >= kMaxQueuedReplies) {
                log_.Write(now, responder_.channel(),
                           "DROPPED reply to order " + std::to_string(plan.requestOrder) +
                               ": too many requests waiting");
                continue;
            }
            queue_.push_back(std::move(plan));
        }
    }
    return Status::Open;
}

bool Session::StartNext() {
    while (!queue_.empty()) {
        PlannedReply plan = std::move(queue_.front());
        queue_.pop_front();
        // Every dequeued plan counts as an exchange, silent ones included, so closeAfter counts
        // requests answered or not.
        ++exchanges_;
        if (plan.closeConnection) {
            closeDue_ = true;
            return false;
        }
        if (plan.Silent()) {
            if (closeAfter_ != 0 && exchanges_ >= closeAfter_) {
                closeDue_ = true;
                return false;
            }
            continue;
        }
        const double byteSeconds = speed_.ByteSeconds();
        // A reply is ready once the request has fully arrived plus the planned delay. Taking the
        // max with lineFreeAt_ keeps two replies from overlapping on the line. For example, if
        // ready is 1.20 but the previous reply's last byte left at 1.25, the reply starts at 1.25.
        const double ready = RequestCompleteTime(plan.requestFirstByte, plan.requestLastByte,
                                                 plan.requestSize, byteSeconds) +
                             plan.delaySeconds;
        // byteSeconds is fixed when the reply starts, so a speed change takes effect only for
        // later replies.
        current_ = Outgoing{std::move(plan), std::max(ready, lineFreeAt_), byteSeconds, 0};
        return true;
    }
    return false;
}

Session::Status Session::WriteDue(double now) {
    Outgoing& out = *current_;
    const std::size_t total = out.plan.bytes.size();
    const std::size_t due = BytesDue(out.start, now, out.byteSeconds, total);
    // Only the bytes due by now are written. A short write loops to send the rest of what is due.
    while (out.written < due) {
        const std::uint8_t* from = out.plan.bytes.data() + out.written;
        const std::size_t count = due - out.written;
        const ssize_t n =
            isSocket_ ? send(fd_, from, count, MSG_NOSIGNAL) : write(fd_, from, count);
        if (n > 0) {
            out.written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // blockedSince_ keeps the moment of the first refusal, so repeated refusals do not
            // push the stuck-reply timeout further out.
            if (!blockedOnWrite_) {
                blockedOnWrite_ = true;
                blockedSince_ = now;
            }
            return Status::Open;
        }
        // A zero-byte write or any other error is treated as a closed connection.
        return Status::Closed;
    }
    blockedOnWrite_ = false;
    return Status::Open;
}

Session::Status Session::FinishCurrent(double now) {
    const Outgoing& out = *current_;
    log_.Write(now, responder_.channel(),
               "SENT order=" + std::to_string(out.plan.requestOrder) +
                   " bytes=" + std::to_string(out.plan.bytes.size()));
    // The line counts as free when the paced last byte was due, not when write returned. For
    // example, a start of 1.0 with 10 bytes at 0.001 s each gives 1.01.
    lineFreeAt_ = out.start + static_cast<double>(out.plan.bytes.size()) * out.byteSeconds;
    // The rate switches only after the whole reply has gone out at the old rate.
    if (out.plan.baudIndexAfter) {
        speed_.SwitchToIndex(*out.plan.baudIndexAfter);
    }
    current_.reset();
    if (closeAfter_ != 0 && exchanges_ >= closeAfter_) {
        closeDue_ = true;
    }
    return closeDue_ ? Status::Closed : Status::Open;
}

bool Session::GiveUpOnStuckReply(double now) {
    if (!blockedOnWrite_ || now - blockedSince_ < kStuckReplySeconds) {
        return false;
    }
    log_.Write(now, responder_.channel(),
               "DROPPED reply to order " + std::to_string(current_->plan.requestOrder) + " and " +
                   std::to_string(queue_.size()) + " queued: the client is not reading");
    current_.reset();
    queue_.clear();
    blockedOnWrite_ = false;
    return true;
}

Session::Status Session::Advance(double now) {
    // Advance goes on after giving up. The queue is then empty, so the loop below ends at once
    // unless a close is due.
    GiveUpOnStuckReply(now);
    while (fd_ >= 0) {
        // StartNext returns false both when the queue is empty and when a close became due while
        // dequeuing.
        if (!current_ && !StartNext()) {
            return closeDue_ ? Status::Closed : Status::Open;
        }
        if (WriteDue(now) == Status::Closed) {
            return Status::Closed;
        }
        // Some due bytes are still unsent, either because they are not due yet or because the
        // socket refused them. Deadline tells the loop when to come back.
        if (current_->written < current_->plan.bytes.size()) {
            return Status::Open;
        }
        if (FinishCurrent(now) == Status::Closed) {
            return Status::Closed;
        }
    }
    return Status::Open;
}

std::optional<double> Session::Deadline(double now) const {
    if (fd_ < 0) {
        return std::nullopt;
    }
    // While blocked, the only timed event is the give-up moment. Writability itself is waited for
    // through WantsWritable.
    if (blockedOnWrite_) {
        return blockedSince_ + kStuckReplySeconds;
    }
    if (!current_) {
        // Queued replies with none started mean Advance has work right now.
        return queue_.empty() ? std::nullopt : std::optional<double>(now);
    }
    const Outgoing& out = *current_;
    // Before the start, or with no pacing, the next event is the start itself.
    if (now < out.start || out.byteSeconds <= 0.0) {
        return out.start;
    }
    return NextSliceTime(out.start, out.written, out.plan.bytes.size(), out.byteSeconds, now);
}

std::optional<double> Session::ReplyEnd() const {
    if (fd_ < 0 || !current_ || current_->byteSeconds <= 0.0 || blockedOnWrite_) {
        return std::nullopt;
    }
    const Outgoing& out = *current_;
    // This is the index of the last byte. bytes is never empty here, because StartNext only starts
    // replies that are not silent.
    return ByteDoneTime(out.start, out.plan.bytes.size() - 1, out.byteSeconds);
}

} // namespace korvo::sim
