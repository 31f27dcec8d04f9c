/*
 * Formats one frame record or failure as a single trace line. The line holds the time since an
 * origin with six decimals, the direction, the order and param, and then either the header's
 * length field or, for a frame its wait cut short, the bytes received out of those awaited. The
 * verdict follows, then the bytes in hex. FormatFrameRecord fills a string the caller owns;
 * FrameTraceLine wraps it for a one-off line. FormatFailureRecord writes the closing line through
 * DescribeFailure.
 */
#include "link/frame_trace_text.h"

#include <cstdio>
#include <string_view>

namespace korvo::link {

namespace {

std::string_view DirectionText(FrameDirection direction) {
    switch (direction) {
    case FrameDirection::Request:
        return "TX request";
    case FrameDirection::ReplyHeader:
        return "RX header";
    case FrameDirection::ReplyData:
        return "RX data";
    }
    // Reached only for a value outside the enumerators.
    return "??";
}

std::string_view VerdictText(FrameVerdict verdict) {
    switch (verdict) {
    case FrameVerdict::Sent:
        return "sent";
    case FrameVerdict::Good:
        return "CRC ok";
    case FrameVerdict::BadCrc:
        return "CRC BAD";
    case FrameVerdict::Incomplete:
        return "INCOMPLETE";
    case FrameVerdict::LineError:
        return "LINE ERROR";
    case FrameVerdict::TooLong:
        return "TOO LONG";
    }
    return "??";
}

// A frame cut short by its wait states how many bytes it got of how many; its length field is
// then the count awaited, not a header field.
bool CountsBytes(FrameVerdict verdict) {
    return verdict == FrameVerdict::Incomplete || verdict == FrameVerdict::LineError;
}

void AppendHex(std::string& line, std::span<const std::uint8_t> bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    // Each byte becomes a space and two upper-case hex digits, e.g. 0x3C gives " 3C".
    for (const std::uint8_t b : bytes) {
        line += ' ';
        line += kDigits[b >> 4];
        line += kDigits[b & 0x0F];
    }
}

} // namespace

void FormatFrameRecord(const FrameRecord& record, double originSeconds, std::string& line) {
    // Each field is formatted into this 48-byte buffer on its own and appended right away.
    // snprintf truncates a field that does not fit rather than writing past the buffer.
    char head[48];
    std::snprintf(head, sizeof head, "%.6f ", record.seconds - originSeconds);
    // assign replaces whatever an earlier record left in the reused string.
    line.assign(head);
    line += DirectionText(record.direction);
    std::snprintf(head, sizeof head, " order=%u param=%u ", static_cast<unsigned>(record.order),
                  static_cast<unsigned>(record.param));
    line += head;
    // For Incomplete and LineError the length field holds the count awaited, so it is shown after
    // the verdict as a count instead.
    if (!CountsBytes(record.verdict)) {
        std::snprintf(head, sizeof head, "length=%u ", static_cast<unsigned>(record.length));
        line += head;
    }
    line += VerdictText(record.verdict);
    if (CountsBytes(record.verdict)) {
        // For example, 3 bytes received of 8 awaited gives " 3 of 8 bytes".
        std::snprintf(head, sizeof head, " %zu of %u bytes", record.bytes.size(),
                      static_cast<unsigned>(record.length));
        line += head;
    }
    // With no bytes, for instance a TooLong header whose data was never read, the line ends at the
    // verdict with no colon.
    if (!record.bytes.empty()) {
        line += ':';
        AppendHex(line, record.bytes);
    }
}

void FormatFailureRecord(const LinkFailure& failure, double seconds, double originSeconds,
                         std::string& line) {
    char head[48];
    // The time comes from the separate seconds argument, because a LinkFailure carries no clock of
    // its own.
    std::snprintf(head, sizeof head, "%.6f FAILED order=%u: ", seconds - originSeconds,
                  static_cast<unsigned>(failure.order));
    line.assign(head);
    line += DescribeFailure(failure);
}

std::string FrameTraceLine(const FrameRecord& record, double originSeconds) {
    std::string line;
    FormatFrameRecord(record, originSeconds, line);
    return line;
}

} // namespace korvo::link
