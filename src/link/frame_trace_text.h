#pragma once
// One frame record as one line of text, the same in the panel's log and on korvo-ctl's stderr:
//
//   0.000412 TX request order=5 param=0 length=0 sent: 55 05 00 00 00 00 AA 3C
//   0.000530 RX header order=5 param=0 length=0 CRC ok: 55 05 00 00 00 00 AA 3C
//   1.500377 RX header order=8 param=0 INCOMPLETE 3 of 8 bytes: 55 08 00
//   1.500379 FAILED order=8: no reply within the time-out
#include "link/failure_cause.h"
#include "link/frame_trace.h"

#include <string>

namespace korvo::link {

// Replaces `line` with the record's text (no line end); the time is counted from
// `originSeconds` on the link's clock. Reusing one string keeps a busy trace from allocating.
void FormatFrameRecord(const FrameRecord& record, double originSeconds, std::string& line);

std::string FrameTraceLine(const FrameRecord& record, double originSeconds = 0.0);

// The closing line of a failed exchange: its request's order and the cause.
void FormatFailureRecord(const LinkFailure& failure, double seconds, double originSeconds,
                         std::string& line);

} // namespace korvo::link
