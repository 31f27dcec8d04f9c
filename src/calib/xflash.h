#pragma once
// Page erase and block write in the sensors' external flash. Addresses are word addresses
// (one per 16-bit word); the space is 0x1000 to 0x1FFF in sixteen pages of 256 words.
#include "link/sensor_link.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace korvo::calib {

inline constexpr std::uint16_t kXFlashFirstAddress = 0x1000;
inline constexpr std::uint16_t kXFlashLastAddress = 0x1FFF;
inline constexpr std::uint16_t kXFlashPageWords = 0x100;
inline constexpr int kXFlashPageCount = 16;
inline constexpr std::size_t kXFlashBlockBytes = 512;

inline constexpr std::uint16_t XFlashPageAddress(int page) {
    return static_cast<std::uint16_t>(kXFlashFirstAddress + page * kXFlashPageWords);
}

// The page number when address is exactly a page start, nothing otherwise.
std::optional<int> XFlashPageOf(std::uint16_t address);

// Ok when the page was erased. An address that is not a page start is refused before anything
// is sent (NotSent).
[[nodiscard]] link::LinkResult EraseXFlashPage(link::SensorLink& link, std::uint16_t address);

// Ok when the block was written, Failed when the exchange failed, NotSent when the block does
// not fit into the XFLASH space. Data beyond 512 bytes are not sent.
[[nodiscard]] link::LinkResult WriteXFlashBlock(link::SensorLink& link, std::uint16_t address,
                                                std::span<const std::uint8_t> data);

// Ok with destination filled when the sensor returned all of it; Failed (destination untouched)
// when the exchange failed or the reply was short; NotSent when destination is empty, longer
// than a block or does not lie wholly inside the XFLASH space.
[[nodiscard]] link::LinkResult ReadXFlashBlock(link::SensorLink& link, std::uint16_t address,
                                               std::span<std::uint8_t> destination);

} // namespace korvo::calib
