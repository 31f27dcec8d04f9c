// korvo-sim reads requests from a network port: any byte stream, cut into any pieces at any
// time, must be taken apart without a crash, within bounded memory, and every event must
// describe bytes that were really fed, in order: a request only where a whole frame with good
// checksums stood, nothing longer than what arrived.
#include "base/byte_order.h"
#include "link/crc8.h"
#include "link/sensor_link.h"
#include "require.h"
#include "sim/request_parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

using korvo::fuzz::Require;

namespace {

using namespace korvo;
using link::kHeaderSize;
using Kind = sim::ParseEvent::Kind;

// Follows the parser through everything fed so far: `consumed` is where its pending bytes
// start in `fed`.
struct StreamCheck {
    std::vector<std::uint8_t> fed;
    std::size_t consumed = 0;
    double lastFeed = 0.0;

    const std::uint8_t* At() const { return fed.data() + consumed; }
    std::size_t Left() const { return fed.size() - consumed; }

    bool HeaderHolds() const {
        return Left() >= kHeaderSize && At()[0] == link::kStartByte &&
               link::Crc8(At(), 0, kHeaderSize) == 0;
    }

    void CheckFrame(const sim::ParseEvent& e) const {
        Require(HeaderHolds());
        const std::size_t length = ReadU16(At() + 4);
        Require(length <= link::kMaxDataSize && e.byteCount == kHeaderSize + length);
        Require(e.request.order == At()[1] && e.request.param == ReadU16(At() + 2));
        const bool dataHolds = link::Crc8(At(), kHeaderSize, length) == At()[6];
        Require(dataHolds == (e.kind == Kind::Request));
        if (e.kind == Kind::Request) {
            Require(e.request.data.size() == length &&
                    std::equal(e.request.data.begin(), e.request.data.end(), At() + kHeaderSize));
        }
        Require(e.request.firstByteTime <= e.request.lastByteTime &&
                e.request.lastByteTime <= lastFeed);
    }

    // Advances past what the event took off the front of the pending bytes.
    void Check(const sim::ParseEvent& e) {
        Require(e.byteCount > 0 && e.byteCount <= Left());
        switch (e.kind) {
        case Kind::Request:
        case Kind::BadDataCrc:
            CheckFrame(e);
            consumed += e.byteCount;
            return;
        case Kind::BadHeader:
            // Answered as a damaged header, then searched again one byte later.
            Require(e.byteCount == kHeaderSize && At()[0] == link::kStartByte && !HeaderHolds());
            consumed += 1;
            return;
        case Kind::Oversize:
            Require(e.byteCount == kHeaderSize && HeaderHolds() &&
                    ReadU16(At() + 4) > link::kMaxDataSize);
            consumed += kHeaderSize;
            return;
        case Kind::Discarded:
        case Kind::Stale:
            consumed += e.byteCount;
            return;
        }
        Require(false);
    }
};

// Gives every header in the stream its checksums, the data CRC over the data that follows,
// so that whole requests are reached without the fuzzer having to solve the CRC.
void SealFrames(std::vector<std::uint8_t>& bytes) {
    std::size_t pos = 0;
    while (pos + kHeaderSize <= bytes.size()) {
        if (bytes[pos] != link::kStartByte) {
            ++pos;
            continue;
        }
        std::uint8_t* header = bytes.data() + pos;
        const std::size_t data =
            std::min<std::size_t>(ReadU16(header + 4), bytes.size() - pos - kHeaderSize);
        header[6] = link::Crc8(header, kHeaderSize, data);
        header[7] = link::Crc8(header, 0, kHeaderSize - 1);
        pos += kHeaderSize + data;
    }
}

struct Read {
    std::size_t size;
    double pauseSeconds; // before it
};

} // namespace

// Input: one control byte (bits 0-3: number of reads in the schedule, bit 4: seal the frames,
// bit 5: the client reconnects after each round of the schedule), two bytes per read (size,
// pause in 10 ms), then the byte stream. The schedule is repeated until the stream is used up.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t control = data[0];
    std::vector<Read> schedule;
    std::size_t pos = 1;
    for (int i = 0; i < (control & 0x0F) && pos + 2 <= size; ++i, pos += 2) {
        schedule.push_back({data[pos], data[pos + 1] * 0.01});
    }
    std::vector<std::uint8_t> bytes(data + pos, data + size);
    if ((control & 0x10) != 0) {
        SealFrames(bytes);
    }
    if (schedule.empty()) {
        schedule.push_back({bytes.size(), 0.0});
    }

    sim::RequestParser parser;
    StreamCheck stream;
    double now = 0.0;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t offsetBefore = offset;
        for (const Read& read : schedule) {
            const std::size_t n = std::min(read.size, bytes.size() - offset);
            now += read.pauseSeconds;
            const std::span<const std::uint8_t> piece(bytes.data() + offset, n);
            stream.fed.insert(stream.fed.end(), piece.begin(), piece.end());
            stream.lastFeed = now;
            for (const sim::ParseEvent& e : parser.Feed(piece, now)) {
                stream.Check(e);
            }
            offset += n;
            Require(parser.PendingBytes() == stream.Left());
            Require(parser.PendingBytes() < kHeaderSize + link::kMaxDataSize);
        }
        if (offset == offsetBefore) {
            schedule = {{bytes.size() - offset, 0.0}}; // a schedule of empty reads only
        }
        if ((control & 0x20) != 0) {
            parser.Reset();
            stream.consumed = stream.fed.size();
        }
    }
    return 0;
}
