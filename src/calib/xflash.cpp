/*
 * Checks XFLASH word addresses and drives the page erase, block write and block read orders over a
 * SensorLink. Each operation first checks the address range and returns NotSent without touching
 * the link. It then refuses on a busy link, exchanges one order and leaves an Ok or error text in
 * the status. A read copies data only when the reply holds the whole destination.
 */
#include "calib/xflash.h"

#include "link/link_wording.h"
#include "link/orders.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace korvo::calib {

namespace {

constexpr link::LinkWording kEraseFailure{"Erase-Error:Timeout RS232-Line!",
                                          "Erase-Error:Timeout TCP-Server-error!"};

// Prints the address in lowercase hex after the prefix, e.g. "Write XFLASH OK Addr=0x1200".
std::string AddressText(const char* prefix, std::uint16_t address) {
    char text[48];
    std::snprintf(text, sizeof text, "%s0x%x", prefix, static_cast<unsigned>(address));
    return text;
}

// The last word a block touches must still lie in the XFLASH: a block that starts near the
// end would otherwise run past the calibration space.
bool BlockFits(std::uint16_t address, std::size_t bytes) {
    if (address < kXFlashFirstAddress || address > kXFlashLastAddress) {
        return false;
    }
    // Bytes are rounded up to whole words: 512 bytes give 256 words, 3 bytes give 2.
    const std::size_t words = (bytes + 1) / 2;
    // A 512-byte block at 0x1F00 ends at 0x1FFF and fits; at 0x1F01 it would end at 0x2000 and
    // does not. Zero words fit whenever the start is in range.
    return words == 0 || address + words - 1 <= kXFlashLastAddress;
}

} // namespace

std::optional<int> XFlashPageOf(std::uint16_t address) {
    // 0x1300 gives page 3; 0x1305 and 0x2000 give nothing.
    if (address < kXFlashFirstAddress || address > kXFlashLastAddress ||
        (address - kXFlashFirstAddress) % kXFlashPageWords != 0) {
        return std::nullopt;
    }
    return (address - kXFlashFirstAddress) / kXFlashPageWords;
}

link::LinkResult EraseXFlashPage(link::SensorLink& link, std::uint16_t address) {
    const auto page = XFlashPageOf(address);
    // Checked before the busy test, so a bad address never reaches the link.
    if (!page) {
        link.Status().Set("Erase error: no valid XFLASH-Address");
        return link::LinkResult::NotSent;
    }
    if (link.RefuseIfBusy()) {
        return link::LinkResult::Failed;
    }
    const std::string announcement = "Erase XFLASH-PAGE" + std::to_string(*page);
    link.Status().Set(announcement);
    if (!Succeeded(link.Exchange(link::kOrderEraseXFlashPage, address))) {
        link.Status().Set(kEraseFailure.For(link));
        return link::LinkResult::Failed;
    }
    // Set again: a notice that arrived during the wait must not end up before the suffix.
    link.Status().Set(announcement);
    link.Status().Append(" -> Ok!");
    return link::LinkResult::Ok;
}

link::LinkResult WriteXFlashBlock(link::SensorLink& link, std::uint16_t address,
                                  std::span<const std::uint8_t> data) {
    // Data beyond 512 bytes is dropped before the fit check, so only the part that is sent must
    // fit.
    const auto block = data.first(std::min(data.size(), kXFlashBlockBytes));
    if (!BlockFits(address, block.size())) {
        link.Status().Set("XFLASH write-error -2:address out of range!");
        return link::LinkResult::NotSent;
    }
    if (link.RefuseIfBusy()) {
        return link::LinkResult::Failed;
    }
    if (!Succeeded(link.Exchange(link::kOrderWriteXFlashBlock, address, block))) {
        link.Status().Set(AddressText("Write XFLASH Error Addr=", address));
        return link::LinkResult::Failed;
    }
    link.Status().Set(AddressText("Write XFLASH OK Addr=", address));
    return link::LinkResult::Ok;
}

link::LinkResult ReadXFlashBlock(link::SensorLink& link, std::uint16_t address,
                                 std::span<std::uint8_t> destination) {
    // Unlike the write, an oversized destination is refused rather than cut down to 512 bytes.
    if (destination.empty() || destination.size() > kXFlashBlockBytes ||
        !BlockFits(address, destination.size())) {
        link.Status().Set("XFLASH read error: address out of range!");
        return link::LinkResult::NotSent;
    }
    if (link.RefuseIfBusy()) {
        return link::LinkResult::Failed;
    }
    // A short reply would leave part of the block unread: that is no content to compare.
    if (!Succeeded(link.Exchange(link::kOrderReadXFlashBlock, address)) ||
        !link.ReplyHolds(destination.size())) {
        link.Status().Set(AddressText("Read XFLASH Error Addr=", address));
        return link::LinkResult::Failed;
    }
    const auto reply = link.ReplyData();
    // Copied only after ReplyHolds confirmed the whole destination is present; on any failure
    // above, destination keeps its contents.
    std::copy_n(reply.begin(), destination.size(), destination.begin());
    link.Status().Set(AddressText("Read XFLASH OK Addr=", address));
    return link::LinkResult::Ok;
}

} // namespace korvo::calib
