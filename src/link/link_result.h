#pragma once
// What a link operation ended with. One meaning on every operation: the reason of a failure is
// in the link's StatusText, never in the number.
#include <cstdint>

namespace korvo::link {

enum class LinkResult : std::int8_t {
    Ok = 1,
    // No usable reply: time-out, damaged frame, error reply, too short, or a busy link.
    Failed = -1,
    // Refused before anything was sent, because the request itself cannot be carried out (an
    // XFLASH address outside the flash).
    NotSent = -2,
};

[[nodiscard]] constexpr bool Succeeded(LinkResult result) {
    return result == LinkResult::Ok;
}

} // namespace korvo::link
