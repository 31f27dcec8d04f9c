/*
 * Models the external flash as an array of 16-bit words indexed from kFirstWord. Erasing sets a
 * whole page to kErasedWord, and programming ANDs the new words into the old ones, so bits can
 * only be cleared. Calibration records are copied into page 1 and out of it word by word through
 * ReadU16/WriteU16. StoreRecord assigns words directly, so it can set bits back to 1, which
 * ProgramBlock never can.
 */
#include "sim/xflash.h"

#include "base/byte_order.h"

#include <algorithm>

namespace korvo::sim {

XFlash::XFlash() {
    words_.fill(kErasedWord);
    StoreRecord(params::Sensor::Master, calib::CalibrationRecord::StartValues());
    StoreRecord(params::Sensor::Slave, calib::CalibrationRecord::StartValues());
}

bool XFlash::ErasePage(std::uint16_t address) {
    // Only page starts pass: 0x1100 - 0x1000 = 0x100, which divides evenly by kPageWords, but
    // 0x1080 gives 0x80 and is rejected.
    if (address < kFirstWord || address > kLastWord || (address - kFirstWord) % kPageWords != 0) {
        return false;
    }
    const auto first = words_.begin() + (address - kFirstWord);
    std::fill(first, first + kPageWords, kErasedWord);
    return true;
}

bool XFlash::ProgramBlock(std::uint16_t address, std::span<const std::uint8_t> bytes) {
    const std::size_t wordCount = bytes.size() / 2;
    // The end check uses the last word written: 512 bytes (256 words) at 0x1F00 end at 0x1FFF and
    // pass, but at 0x1F01 they would end at 0x2000 and fail.
    if (bytes.empty() || bytes.size() % 2 != 0 || bytes.size() > kMaxBlockBytes ||
        address < kFirstWord || address + wordCount - 1 > kLastWord) {
        return false;
    }
    for (std::size_t i = 0; i < wordCount; ++i) {
        // The AND is what makes this behave like NOR flash, where programming over unerased data
        // leaves the overlap of both values.
        words_[address - kFirstWord + i] &= ReadU16(&bytes[2 * i]);
    }
    return true;
}

std::size_t XFlash::RecordOffset(params::Sensor sensor) {
    const std::size_t recordWords = calib::CalibrationRecord::kSize / 2;
    // MASTER starts at the page's first word and SLAVE starts kSize/2 words later, so the two
    // records sit back to back.
    return (kRecordPage - kFirstWord) + (sensor == params::Sensor::Master ? 0 : recordWords);
}

calib::CalibrationRecord XFlash::Record(params::Sensor sensor) const {
    calib::CalibrationRecord record;
    const std::size_t offset = RecordOffset(sensor);
    for (std::size_t i = 0; i < calib::CalibrationRecord::kSize / 2; ++i) {
        WriteU16(&record.bytes()[2 * i], words_[offset + i]);
    }
    return record;
}

void XFlash::StoreRecord(params::Sensor sensor, const calib::CalibrationRecord& record) {
    const std::size_t offset = RecordOffset(sensor);
    for (std::size_t i = 0; i < calib::CalibrationRecord::kSize / 2; ++i) {
        words_[offset + i] = ReadU16(&record.bytes()[2 * i]);
    }
}

std::array<std::uint8_t, 2 * XFlash::kWordCount> XFlash::Image() const {
    std::array<std::uint8_t, 2 * kWordCount> image{};
    for (std::size_t i = 0; i < kWordCount; ++i) {
        WriteU16(&image[2 * i], words_[i]);
    }
    return image;
}

} // namespace korvo::sim
