#pragma once
// Reply frames as the sensor electronics sends them, and the decoded form of a request.
#include "link/orders.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korvo::sim {

// Error replies (order 0) carry the code in their param: unknown order, param or request
// size; and a damaged request (header or data CRC), which the panel reads as a hint to
// reduce the baud rate.
using link::kErrorInvalidOrder;
inline constexpr std::uint16_t kErrorComm = link::kErrorReduceBaudRate;

struct Request {
    std::uint8_t order = 0;
    std::uint16_t param = 0;
    std::vector<std::uint8_t> data;
    double firstByteTime = 0.0; // arrival of the start byte, seconds on the sim clock
    double lastByteTime = 0.0;  // arrival of the last byte
    std::size_t WireSize() const { return 8 + data.size(); }
};

// Header with both CRCs, then the data; the data CRC is 0xAA when there is no data.
std::vector<std::uint8_t> EncodeFrame(std::uint8_t order, std::uint16_t param,
                                      std::span<const std::uint8_t> data = {});

std::vector<std::uint8_t> EncodeErrorReply(std::uint16_t code);

} // namespace korvo::sim
