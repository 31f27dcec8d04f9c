#pragma once
// What went over the wire, frame by frame, for whoever wants to watch: the panel's logging
// category, korvo-ctl --trace. The link reports to at most one observer; without one it does
// no more than test a pointer.
#include "link/failure_cause.h"

#include <cstdint>
#include <span>

namespace korvo::link {

enum class FrameDirection : std::uint8_t {
    Request,     // written by the PC
    ReplyHeader, // the 8 header bytes of a reply
    ReplyData,   // the data bytes a reply header announced
};

enum class FrameVerdict : std::uint8_t {
    Sent,       // a request; the link computed its checksums
    Good,       // checksum right (and, for a header, the start byte)
    BadCrc,     // checksum wrong, or a header that does not start with 0x55
    Incomplete, // the wait ended before all bytes came (time-out, hang-up, link replaced)
    LineError,  // all bytes came, but the port reported parity, framing or overrun errors
    TooLong,    // announced more data than the receive buffer holds; nothing was read
};

struct FrameRecord {
    FrameDirection direction = FrameDirection::Request;
    FrameVerdict verdict = FrameVerdict::Sent;
    // Request and complete reply header: the header's own fields. Reply data and a header
    // that did not complete: the order and param of the header it belongs to, and the number
    // of bytes that were awaited.
    std::uint8_t order = 0;
    std::uint16_t param = 0;
    std::uint16_t length = 0;
    double seconds = 0.0; // the link's clock when the frame was written or judged
    // The bytes as they went out or came in; valid only during the call.
    std::span<const std::uint8_t> bytes;
};

class FrameObserver {
  public:
    virtual ~FrameObserver() = default;
    // Runs on the link's thread in the middle of an exchange: it must not use the link.
    virtual void OnFrame(const FrameRecord& record) = 0;
    // After the frames of a failed exchange: why it failed, at `seconds` on the link's clock.
    virtual void OnFailure(const LinkFailure& failure, double seconds) {
        static_cast<void>(failure);
        static_cast<void>(seconds);
    }
};

} // namespace korvo::link
