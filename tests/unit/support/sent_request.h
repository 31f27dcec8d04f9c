#pragma once
// A captured request split into its header fields and data, for checks of what was sent.
#include "base/byte_order.h"

#include <cstdint>
#include <vector>

namespace korvo::testing {

struct SentRequest {
    std::uint8_t order = 0;
    std::uint16_t param = 0;
    std::uint16_t length = 0;
    std::vector<std::uint8_t> payload;
    std::size_t totalBytes = 0;
};

inline SentRequest DecodeRequest(const std::vector<std::uint8_t>& bytes) {
    SentRequest r;
    r.totalBytes = bytes.size();
    if (bytes.size() < 8) {
        return r;
    }
    r.order = bytes[1];
    r.param = ReadU16(&bytes[2]);
    r.length = ReadU16(&bytes[4]);
    r.payload.assign(bytes.begin() + 8, bytes.end());
    return r;
}

inline std::vector<SentRequest> DecodeRequests(const std::vector<std::vector<std::uint8_t>>& all) {
    std::vector<SentRequest> decoded;
    for (const auto& bytes : all) {
        decoded.push_back(DecodeRequest(bytes));
    }
    return decoded;
}

} // namespace korvo::testing
