#pragma once
// Cuts the incoming byte stream into requests. A stream that starts in the middle of a frame,
// or carries line noise, is resynchronised by dropping bytes until a header checks out.
#include "sim/frame_codec.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korvo::sim {

struct ParseEvent {
    enum class Kind {
        Request,    // a complete request with good CRCs
        BadHeader,  // a damaged header at a frame boundary: answered with a COMM error
        BadDataCrc, // good header, data bytes that do not match its data CRC: COMM error
        Oversize,   // good header announcing more data than a frame can hold: COMM error
        Discarded,  // bytes dropped while searching for a header (not answered)
        Stale,      // an incomplete frame that stopped arriving was dropped (not answered)
    };
    Kind kind = Kind::Request;
    Request request;           // order, param (and data for Request) as far as they are known
    std::size_t byteCount = 0; // bytes consumed: the whole frame, or the bytes dropped
};

class RequestParser {
  public:
    // An incomplete frame whose next byte is this late is dropped, so a truncated request
    // cannot swallow the start of the next one.
    static constexpr double kStaleSeconds = 0.5;
    // Bytes arriving after a pause this long start afresh, even after line noise.
    static constexpr double kQuietSeconds = 0.05;

    std::vector<ParseEvent> Feed(std::span<const std::uint8_t> bytes, double now);
    std::size_t PendingBytes() const { return bytes_.size(); }
    void Reset();

  private:
    bool ParseOne(std::vector<ParseEvent>& events);
    void Drop(std::size_t count);
    void NoteDiscarded(std::vector<ParseEvent>& events, std::size_t count);

    std::vector<std::uint8_t> bytes_;
    std::vector<double> arrival_;
    double lastArrival_ = 0.0;
    // True when the next byte follows a frame boundary or a quiet line; only a damaged header
    // found there is answered, so line noise never produces a burst of error replies.
    bool atBoundary_ = true;
    // The bytes so far ended with a whole frame, or with an answered damaged one: what the
    // client sends next is a new request.
    bool endedClean_ = true;
};

} // namespace korvo::sim
