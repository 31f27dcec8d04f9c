#pragma once
// Why the last exchange failed. The status texts are the sensor's own and several causes end in
// the same words ("TIMEOUT!", an order's "Timeout RS232-Line!"); the cause says which one it was,
// so the operator knows whether to look at the cable, the sensor or the serial server.
#include <cstdint>
#include <string>

namespace korvo::link {

enum class FailureCause : std::uint8_t {
    None,
    NoReply,      // nothing (or not all of it) came within the time-out
    HeaderCrc,    // the reply header's checksum or start byte was wrong
    DataCrc,      // the reply data did not match the header's data checksum
    ErrorReply,   // the sensor answered with order 0; errorCode holds its code
    ShortReply,   // a good reply with fewer data bytes than the request needs
    ServerClosed, // the serial server closed the TCP connection
    DeviceGone,   // the serial device hung up (adapter pulled, pty closed)
    NotConnected, // no open port or connection, or it was closed during the wait
    LineError,    // all bytes came, but the port counted overrun, parity or framing errors
    ReplyTooLong, // the header announced more data than the receive buffer holds
};

struct LinkFailure {
    FailureCause cause = FailureCause::None;
    std::uint16_t errorCode = 0;  // error replies
    std::uint8_t order = 0;       // the request's order
    std::uint16_t lineStatus = 0; // LineStatusBits the port reported with the failure
};

// Short operator words, e.g. "no reply within the time-out" or "error reply, code 25"; line
// errors that came with the failure follow in brackets.
std::string DescribeFailure(const LinkFailure& failure);

// The same with the request's order, e.g. "reply data CRC damaged (order 8)".
std::string DescribeFailureOfOrder(const LinkFailure& failure);

} // namespace korvo::link
