/*
 * Builds reply frames: a header holding the start byte, order, param, data length and two CRCs,
 * followed by the data. Error replies are frames with order 0, the error code in the param and no
 * data.
 */
#include "sim/frame_codec.h"

#include "base/byte_order.h"
#include "link/crc8.h"
#include "link/sensor_link.h"

#include <algorithm>

namespace korvo::sim {

std::vector<std::uint8_t> EncodeFrame(std::uint8_t order, std::uint16_t param,
                                      std::span<const std::uint8_t> data) {
    // The data is copied in before any CRC is taken. The data CRC goes into byte 6 before the
    // header CRC is computed over bytes 0 to 6, so the header CRC covers the data CRC.
    std::vector<std::uint8_t> frame(link::kHeaderSize + data.size());
    frame[0] = link::kStartByte;
    frame[1] = order;
    WriteU16(&frame[2], param);
    WriteU16(&frame[4], static_cast<std::uint16_t>(data.size()));
    std::copy(data.begin(), data.end(), frame.begin() + link::kHeaderSize);
    frame[6] = link::Crc8(frame.data(), link::kHeaderSize, data.size());
    frame[7] = link::Crc8(frame.data(), 0, 7);
    return frame;
}

std::vector<std::uint8_t> EncodeErrorReply(std::uint16_t code) {
    // Order 0, with the code as param and the default empty data.
    return EncodeFrame(0, code);
}

} // namespace korvo::sim
