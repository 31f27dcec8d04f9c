#pragma once
// Frames as the sensor would send them, with correct checksums, and a reader for the requests
// a test transport captured.
#include "base/byte_order.h"
#include "link/crc8.h"
#include "sent_request.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace korvo::testing {

// A complete reply frame: header with both CRCs, then the data bytes.
inline std::vector<std::uint8_t> ReplyFrame(std::uint8_t order, std::uint16_t param = 0,
                                            std::span<const std::uint8_t> data = {}) {
    std::vector<std::uint8_t> frame(8 + data.size());
    frame[0] = 0x55;
    frame[1] = order;
    WriteU16(&frame[2], param);
    WriteU16(&frame[4], static_cast<std::uint16_t>(data.size()));
    std::copy(data.begin(), data.end(), frame.begin() + 8);
    frame[6] = data.empty() ? 0xAA : link::Crc8(frame.data(), 8, data.size());
    frame[7] = link::Crc8(frame.data(), 0, 7);
    return frame;
}

// The sensor's refusal: order 0 with the error code as param.
inline std::vector<std::uint8_t> ErrorReplyFrame(std::uint16_t code) {
    return ReplyFrame(0, code);
}

} // namespace korvo::testing
