#pragma once
// A SensorLink on a scripted transport and fake clock, and replies as the sensor builds them.
#include "base/byte_order.h"
#include "link/crc8.h"
#include "link/sensor_link.h"
#include "reply_builder.h"
#include "scripted_transport.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace korvo::testing {

struct LinkHarness {
    explicit LinkHarness(base::CommType type = base::CommType::Rs232) : transport(clock, type) {
        link.Attach(&transport);
        link.SetCommType(type);
    }

    void Reply(std::vector<std::uint8_t> bytes, double delaySeconds = 0.0) {
        transport.Queue({std::move(bytes), delaySeconds});
    }

    // The seconds that passed on the fake clock while running f.
    template <typename F> double Timed(F&& f) {
        const double start = clock.Now();
        f();
        return clock.Now() - start;
    }

    FakeClock clock;
    ScriptedTransport transport;
    link::SensorLink link{clock};
};

// A reply frame with both checksums right: header, then the data.
inline std::vector<std::uint8_t> SensorReply(std::uint8_t order, std::uint16_t param = 0,
                                             std::span<const std::uint8_t> data = {}) {
    return ReplyFrame(order, param, data);
}

// Recomputes the header CRC after a test changed header bytes on purpose.
inline void ResealHeader(std::vector<std::uint8_t>& frame) {
    frame[7] = link::Crc8(frame.data(), 0, link::kHeaderSize - 1);
}

// n bytes counting up from `first`, so a misplaced or truncated copy shows.
inline std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t first = 1) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

} // namespace korvo::testing
