#pragma once
// The sensors' external flash as the orders address it: 16 pages of 256 words from word
// address 0x1000. Programming behaves like NOR flash (bits only go from 1 to 0), so a table
// written without erasing its page first comes out wrong, as it would on the hardware.
#include "calib/calibration_record.h"
#include "params/parameter_frame.h"

#include <array>
#include <cstdint>
#include <span>

namespace korvo::sim {

class XFlash {
  public:
    static constexpr std::uint16_t kFirstWord = 0x1000;
    static constexpr std::uint16_t kLastWord = 0x1FFF;
    static constexpr std::uint16_t kPageWords = 0x100;
    static constexpr std::size_t kWordCount = kLastWord - kFirstWord + 1;
    static constexpr std::size_t kMaxBlockBytes = 512;
    static constexpr std::uint16_t kErasedWord = 0xFFFF;
    // Both calibration records lie at the start of page 1, MASTER first.
    static constexpr std::uint16_t kRecordPage = 0x1100;

    // Erased flash with the start-up calibration records in page 1.
    XFlash();

    // False (nothing changed) unless address is one of the 16 page starts.
    bool ErasePage(std::uint16_t address);
    // False (nothing changed) for an odd or empty block, one above 512 bytes, or one that does
    // not lie wholly inside the address space.
    bool ProgramBlock(std::uint16_t address, std::span<const std::uint8_t> bytes);

    // The records are kept by the sensor's own firmware, which rewrites them in place.
    calib::CalibrationRecord Record(params::Sensor sensor) const;
    void StoreRecord(params::Sensor sensor, const calib::CalibrationRecord& record);

    std::uint16_t Word(std::uint16_t address) const { return words_.at(address - kFirstWord); }
    // Flips every bit of one word, past the programming rules: damage, not a write.
    void InvertWord(std::uint16_t address) { words_.at(address - kFirstWord) ^= 0xFFFF; }
    // The whole space as little-endian bytes, word 0x1000 first.
    std::array<std::uint8_t, 2 * kWordCount> Image() const;

  private:
    static std::size_t RecordOffset(params::Sensor sensor);
    std::array<std::uint16_t, kWordCount> words_{};
};

} // namespace korvo::sim
