/*
 * Splits the incoming byte stream into request frames. Each byte is stored together with its
 * arrival time, so every event carries the times of its first and last byte. Feed appends a chunk
 * and repeatedly calls ParseOne, which handles at most one frame or one run of noise. The two
 * boundary flags decide whether a damaged header is answered or silently skipped.
 */
#include "sim/request_parser.h"

#include "base/byte_order.h"
#include "link/crc8.h"
#include "link/sensor_link.h"

#include <algorithm>

namespace korvo::sim {

using link::kHeaderSize;

void RequestParser::Reset() {
    bytes_.clear();
    arrival_.clear();
    atBoundary_ = true;
    endedClean_ = true;
}

std::vector<ParseEvent> RequestParser::Feed(std::span<const std::uint8_t> bytes, double now) {
    std::vector<ParseEvent> events;
    // The stale check runs before the new bytes are added. For example, a half frame followed by a
    // chunk 0.6 s later is reported as Stale, and after Reset the new chunk counts as starting at
    // a boundary.
    if (!bytes_.empty() && now - lastArrival_ > kStaleSeconds) {
        ParseEvent stale{ParseEvent::Kind::Stale, {}, bytes_.size()};
        events.push_back(stale);
        Reset();
    }
    if (bytes.empty()) {
        return events;
    }
    if (bytes_.empty()) {
        // This is decided only when the buffer is empty: a clean previous end, or a gap of at
        // least 50 ms, makes the next byte a frame start.
        atBoundary_ = endedClean_ || now - lastArrival_ >= kQuietSeconds;
    }
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    // arrival_ is kept the same length as bytes_, one time per byte.
    arrival_.insert(arrival_.end(), bytes.size(), now);
    lastArrival_ = now;
    bool answeredDamage = false;
    while (ParseOne(events)) {
        answeredDamage = answeredDamage || events.back().kind == ParseEvent::Kind::BadHeader ||
                         events.back().kind == ParseEvent::Kind::Oversize;
    }
    // A BadHeader or Oversize answer that empties the buffer lets the client's next bytes count as
    // a new request.
    if (bytes_.empty() && answeredDamage) {
        endedClean_ = true;
    }
    return events;
}

void RequestParser::Drop(std::size_t count) {
    // Both vectors are erased together so they stay aligned.
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
    arrival_.erase(arrival_.begin(), arrival_.begin() + static_cast<std::ptrdiff_t>(count));
}

void RequestParser::NoteDiscarded(std::vector<ParseEvent>& events, std::size_t count) {
    // Consecutive discards are merged into a single event with the combined count.
    if (!events.empty() && events.back().kind == ParseEvent::Kind::Discarded) {
        events.back().byteCount += count;
        return;
    }
    ParseEvent discarded{ParseEvent::Kind::Discarded, {}, count};
    events.push_back(discarded);
}

// Consumes at most one frame (or one run of noise) from the front; false when it needs more.
bool RequestParser::ParseOne(std::vector<ParseEvent>& events) {
    const auto start = std::find(bytes_.begin(), bytes_.end(), link::kStartByte);
    if (start != bytes_.begin()) {
        const auto skipped = static_cast<std::size_t>(start - bytes_.begin());
        Drop(skipped);
        NoteDiscarded(events, skipped);
        atBoundary_ = false;
        endedClean_ = false;
    }
    if (bytes_.size() < kHeaderSize) {
        return false;
    }
    ParseEvent event;
    event.request.order = bytes_[1];
    event.request.param = ReadU16(&bytes_[2]);
    event.request.firstByteTime = arrival_.front();
    // The CRC taken over every header byte, including the stored header CRC, must come out as 0.
    if (link::Crc8(bytes_.data(), 0, kHeaderSize) != 0) {
        // Only a damaged header at a boundary gets its own event and an answer. Elsewhere, the
        // byte counts as noise.
        if (atBoundary_) {
            event.kind = ParseEvent::Kind::BadHeader;
            event.byteCount = kHeaderSize;
            event.request.lastByteTime = arrival_[kHeaderSize - 1];
            events.push_back(std::move(event));
        } else {
            NoteDiscarded(events, 1);
        }
        Drop(1); // the start byte was noise or a damaged header: look again one byte later
        atBoundary_ = false;
        endedClean_ = false;
        return true;
    }
    const std::size_t length = ReadU16(&bytes_[4]);
    if (length > link::kMaxDataSize) {
        event.kind = ParseEvent::Kind::Oversize;
        event.byteCount = kHeaderSize;
        event.request.lastByteTime = arrival_[kHeaderSize - 1];
        events.push_back(std::move(event));
        // Only the header is dropped. The announced data is then scanned as noise, byte by byte.
        Drop(kHeaderSize);
        atBoundary_ = false;
        endedClean_ = false;
        return true;
    }
    if (bytes_.size() < kHeaderSize + length) {
        return false;
    }
    event.request.lastByteTime = arrival_[kHeaderSize + length - 1];
    event.byteCount = kHeaderSize + length;
    // A data CRC mismatch still consumes the whole frame and leaves the parser at a boundary,
    // because the header proved where the frame ends.
    if (link::Crc8(bytes_.data(), kHeaderSize, length) != bytes_[6]) {
        event.kind = ParseEvent::Kind::BadDataCrc;
    } else {
        event.kind = ParseEvent::Kind::Request;
        event.request.data.assign(bytes_.begin() + kHeaderSize,
                                  bytes_.begin() +
                                      static_cast<std::ptrdiff_t>(kHeaderSize + length));
    }
    events.push_back(std::move(event));
    Drop(kHeaderSize + length);
    atBoundary_ = true;
    endedClean_ = true;
    return true;
}

} // namespace korvo::sim
