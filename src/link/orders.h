#pragma once
// The order numbers the sensor electronics understands. An order 0 in a reply marks an error
// reply whose param is the error code.
#include <cstdint>

namespace korvo::link {

inline constexpr std::uint8_t kOrderErrorReply = 0;
inline constexpr std::uint8_t kOrderWriteFrameRam = 1;
inline constexpr std::uint8_t kOrderReadFrameRam = 2;
inline constexpr std::uint8_t kOrderWriteFrameEeprom = 3;
inline constexpr std::uint8_t kOrderReadFrameEeprom = 4;
inline constexpr std::uint8_t kOrderEcho = 5;
inline constexpr std::uint8_t kOrderTeachSetpoint = 6;
inline constexpr std::uint8_t kOrderFirmwareInfo = 7;
inline constexpr std::uint8_t kOrderMeasurement = 8;
inline constexpr std::uint8_t kOrderVideo = 9;
inline constexpr std::uint8_t kOrderHardwareInfo = 10;
inline constexpr std::uint8_t kOrderResetOutputs = 11;
inline constexpr std::uint8_t kOrderSaveMasterVideoThreshold = 13;
inline constexpr std::uint8_t kOrderSaveSlaveVideoThreshold = 14;
inline constexpr std::uint8_t kOrderWriteCalibrationRecord = 23;
inline constexpr std::uint8_t kOrderReadCalibrationRecords = 24;
inline constexpr std::uint8_t kOrderEraseXFlashPage = 180;
inline constexpr std::uint8_t kOrderWriteXFlashBlock = 182;
// Reads 512 bytes (256 words) from the word address in param. Only verification after a
// table write uses it; a sensor whose firmware lacks it answers with an invalid-order error,
// and nothing else depends on it.
inline constexpr std::uint8_t kOrderReadXFlashBlock = 183;
inline constexpr std::uint8_t kOrderChangeBaudRate = 190;

// Error codes an error reply carries in its param.
inline constexpr std::uint16_t kErrorInvalidOrder = 0;
inline constexpr std::uint16_t kErrorReduceBaudRate = 25;

} // namespace korvo::link
