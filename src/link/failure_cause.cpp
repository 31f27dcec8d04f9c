/*
 * Turns a LinkFailure into short operator text. Each cause gets a fixed phrase, and an error reply
 * also gets the sensor's code. Then come the line-status bits the port reported, in brackets.
 * DescribeFailureOfOrder adds the request's order, except when there was no failure.
 */
#include "link/failure_cause.h"

#include "link/byte_transport.h"

#include <string_view>

namespace korvo::link {
namespace {

// The switch has no default branch, so each enumerator needs its own case. A value outside the
// enum reaches "unknown failure". The ErrorReply phrase ends in "code " because DescribeFailure
// appends the number.
std::string_view CauseWords(FailureCause cause) {
    switch (cause) {
    case FailureCause::None:
        return "no failure";
    case FailureCause::NoReply:
        return "no reply within the time-out";
    case FailureCause::HeaderCrc:
        return "reply header CRC damaged";
    case FailureCause::DataCrc:
        return "reply data CRC damaged";
    case FailureCause::ErrorReply:
        return "error reply, code ";
    case FailureCause::ShortReply:
        return "reply too short";
    case FailureCause::ServerClosed:
        return "server closed the connection";
    case FailureCause::DeviceGone:
        return "serial device gone";
    case FailureCause::NotConnected:
        return "not connected";
    case FailureCause::LineError:
        return "serial line error";
    case FailureCause::ReplyTooLong:
        return "reply longer than the receive buffer";
    }
    return "unknown failure";
}

struct LineErrorWords {
    std::uint16_t bit;
    std::string_view words;
};

// The order of this table is the order of the words inside the bracket. Bits not listed here add
// nothing.
constexpr LineErrorWords kLineErrorWords[] = {
    {kLineInputLost, "input lost"},
    {kLineParity, "parity"},
    {kLineFraming, "framing"},
};

// The separator doubles as a flag: it becomes ", " after the first matching bit, so the closing
// bracket is written only if a word was. For example, parity and framing bits give " (parity,
// framing)", while a lineStatus of 0 leaves the text unchanged.
void AppendLineErrors(std::uint16_t lineStatus, std::string& text) {
    std::string_view separator = " (";
    for (const auto& entry : kLineErrorWords) {
        if ((lineStatus & entry.bit) != 0) {
            text.append(separator).append(entry.words);
            separator = ", ";
        }
    }
    if (separator == ", ") {
        text += ')';
    }
}

} // namespace

std::string DescribeFailure(const LinkFailure& failure) {
    std::string text(CauseWords(failure.cause));
    if (failure.cause == FailureCause::ErrorReply) {
        text += std::to_string(failure.errorCode);
    }
    AppendLineErrors(failure.lineStatus, text);
    return text;
}

std::string DescribeFailureOfOrder(const LinkFailure& failure) {
    std::string text = DescribeFailure(failure);
    // With cause None the text stays "no failure" plus any line errors, without an order suffix.
    if (failure.cause != FailureCause::None) {
        text.append(" (order ").append(std::to_string(failure.order)).append(")");
    }
    return text;
}

} // namespace korvo::link
