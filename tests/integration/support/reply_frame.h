#pragma once
// Reply frames as the sensor electronics sends them, for tests that play the sensor.
#include "link/crc8.h"

#include <cstdint>
#include <vector>

namespace korvo::testing {

inline std::vector<std::uint8_t> ReplyFrame(std::uint8_t order, std::uint16_t param,
                                            const std::vector<std::uint8_t>& data = {}) {
    std::vector<std::uint8_t> frame{0x55,
                                    order,
                                    static_cast<std::uint8_t>(param & 0xFF),
                                    static_cast<std::uint8_t>(param >> 8),
                                    static_cast<std::uint8_t>(data.size() & 0xFF),
                                    static_cast<std::uint8_t>(data.size() >> 8),
                                    0xAA,
                                    0};
    // Element by element: GCC 12 misreads a range insert into the 8-byte vector as overflow.
    frame.reserve(8 + data.size());
    for (const std::uint8_t byte : data) {
        frame.push_back(byte);
    }
    if (!data.empty()) {
        frame[6] = link::Crc8(frame.data(), 8, data.size());
    }
    frame[7] = link::Crc8(frame.data(), 0, 7);
    return frame;
}

} // namespace korvo::testing
