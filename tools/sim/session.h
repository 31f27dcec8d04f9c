#pragma once
// One open byte pipe to a client (a TCP connection or the pseudo-terminal): reads requests,
// answers them one after another on the paced line, and notices a client that talks while the
// previous reply is still being delayed or sent.
#include "sim/line_pace.h"
#include "sim/request_log.h"
#include "sim/responder.h"
#include "sim/sim_clock.h"

#include <deque>
#include <optional>
#include <string>
#include <sys/types.h>

namespace korvo::sim {

// A reply the client does not take for this long is dropped with everything queued behind it:
// the client gave up long ago, and a later client must not receive it.
inline constexpr double kStuckReplySeconds = 2.5;

// Requests that arrived while a reply was still pending; shared by all channels.
struct OverlapCounter {
    std::size_t count = 0;
};

class Session {
  public:
    Session(Responder& responder, LineSpeed& speed, RequestLog& log, OverlapCounter& overlaps,
            std::uint32_t closeAfter);

    // The session does not own fd; the caller closes it after Detach.
    void Attach(int fd, bool isSocket);
    void Detach();
    bool Attached() const { return fd_ >= 0; }
    // For sockets with kernel receive time stamps (SO_TIMESTAMPNS): a request then counts from
    // when the kernel took its first bytes, not from when the loop woke up to read them.
    void StampArrivals(const SimClock& clock) { arrivalClock_ = &clock; }
    int fd() const { return fd_; }

    enum class Status { Open, Closed };

    // Reads what the client sent and plans the answers.
    Status OnReadable(double now);
    // Starts and writes replies whose time has come.
    Status Advance(double now);

    bool WantsWritable() const { return blockedOnWrite_; }
    // The next moment Advance has something to do, if any.
    std::optional<double> Deadline(double now) const;
    // When the last byte of the paced reply being sent is due: the moment that ends the
    // exchange for the client, the one deadline worth meeting to the microsecond.
    std::optional<double> ReplyEnd() const;
    bool Busy() const;

  private:
    struct Outgoing {
        PlannedReply plan;
        double start = 0.0;
        double byteSeconds = 0.0;
        std::size_t written = 0;
    };

    void NoteOverlap(const PlannedReply& incoming, double now);
    bool GiveUpOnStuckReply(double now);
    bool StartNext();
    // read(), or recvmsg() with the kernel's time stamp of the bytes when there is one.
    ssize_t ReadChunk(std::uint8_t* into, std::size_t size, std::optional<double>& stamped);
    Status WriteDue(double now);
    Status FinishCurrent(double now);

    Responder& responder_;
    LineSpeed& speed_;
    RequestLog& log_;
    OverlapCounter& overlaps_;
    std::uint32_t closeAfter_;

    const SimClock* arrivalClock_ = nullptr;
    int fd_ = -1;
    bool isSocket_ = false;
    bool blockedOnWrite_ = false;
    double blockedSince_ = 0.0;
    std::deque<PlannedReply> queue_;
    std::optional<Outgoing> current_;
    double lineFreeAt_ = 0.0; // when the previous reply's last byte left
    std::uint32_t exchanges_ = 0;
    bool closeDue_ = false;
};

} // namespace korvo::sim
