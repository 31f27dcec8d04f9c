#pragma once
// The byte pipe under the frame layer: an open RS-232 port or a TCP connection to a
// serial-to-Ethernet server. The frame layer decides what to wait for and when to give up;
// a transport only moves bytes and sleeps until something may have changed.
#include "base/comm_type.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvo::link {

// The link is spoken over either kind of line; the kind itself is a setting every layer names.
using base::CommType;

// Line-status bits reported by an RS-232 port since the previous query.
enum LineStatusBits : std::uint16_t {
    kLineInputLost = 0x0001,
    kLineParity = 0x0010,
    kLineFraming = 0x0040,
};

class ByteTransport {
  public:
    virtual ~ByteTransport() = default;

    virtual CommType Type() const = 0;

    // Drops whatever is queued in both directions (RS-232 FlushInQ/FlushOutQ); a TCP
    // transport drops unread received bytes.
    virtual void FlushQueues() = 0;

    // The result is deliberately not reported: a failed write surfaces as a reply time-out.
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;

    // Received bytes not yet taken by Read.
    virtual std::size_t BytesAvailable() = 0;

    // Takes up to into.size() received bytes; returns how many were taken.
    virtual std::size_t Read(std::span<std::uint8_t> into) = 0;

    // Lets the host process pending events (button callbacks, socket notifications) and then
    // sleeps until bytes arrive, Wake() is called, or maxSeconds have passed. Must not spin.
    virtual void WaitForActivity(double maxSeconds) = 0;

    // Ends a WaitForActivity early (used when a quit is requested from a callback).
    virtual void Wake() = 0;

    // The frame layer cannot go on before `bytes` more bytes have come. A transport may let its
    // waits sleep until that many are there (a socket's low-water mark, a terminal's minimum
    // count), so that a reply in many pieces wakes the reader once, not at every piece. The
    // count is only ever what is certain to come (a header, then the data it announced); a
    // hang-up, a close, Wake() and the time-out still end a wait at once. Kept until the next
    // call; 0: every byte wakes, as after opening.
    virtual void ExpectBytes(std::size_t /*bytes*/) {}

    // RS-232: the LineStatusBits collected since the previous call. TCP: always 0.
    virtual std::uint16_t TakeLineStatus() = 0;

    // True once after the TCP server closed the connection, or after the serial device hung up
    // (adapter pulled, the other end of a pseudo-terminal closed).
    virtual bool TakePeerClosed() = 0;
};

} // namespace korvo::link
