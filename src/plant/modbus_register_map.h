#pragma once
// What a PLC polls over Modbus TCP: one cycle's result as a block of 16-bit registers, the same
// block in the input and the holding registers. The first ten registers are the line's
// contract with its PLCs and never move; everything added goes after the last one.
#include "plant/device_identity.h"
#include "plant/measurement_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace korvo::plant {

// 0-based register addresses; 32-bit values take two registers, high word first.
namespace modbus_address {
inline constexpr std::size_t kValue = 0;         // s32 µm, the main display's result
inline constexpr std::size_t kTolerance = 2;     // 0 in, 1 above, 2 below
inline constexpr std::size_t kLink = 3;          // 1 measuring, 0 lost or not yet connected
inline constexpr std::size_t kCounter = 4;       // u32, +1 per measurement
inline constexpr std::size_t kMaster = 6;        // s32 µm
inline constexpr std::size_t kSlave = 8;         // s32 µm
inline constexpr std::size_t kUpperLimit = 10;   // s32 µm
inline constexpr std::size_t kLowerLimit = 12;   // s32 µm
inline constexpr std::size_t kMasterPos = 14;    // u16
inline constexpr std::size_t kSlavePos = 15;     // u16
inline constexpr std::size_t kCombinedPos = 16;  // u16
inline constexpr std::size_t kMasterState = 17;  // u16
inline constexpr std::size_t kSlaveState = 18;   // u16
inline constexpr std::size_t kEvalMode = 19;     // 0 SLAVE ... 5 DIAM, 0xFFFF not known yet
inline constexpr std::size_t kHeartbeat = 20;    // seconds the server runs, wraps at 65536
inline constexpr std::size_t kTimeSeconds = 21;  // u32 s since 1970 UTC of the last cycle
inline constexpr std::size_t kTimeMillis = 23;   // 0 to 999, the milliseconds to it
inline constexpr std::size_t kMapVersion = 24;   // the form of this map
inline constexpr std::size_t kFamily = 25;       // u32
inline constexpr std::size_t kModel = 27;        // u32
inline constexpr std::size_t kFirmwareText = 29; // ASCII, two characters a register
} // namespace modbus_address

inline constexpr std::size_t kFirmwareTextRegisters = 36; // 72 characters, NUL padded
inline constexpr std::size_t kModbusRegisterCount =
    modbus_address::kFirmwareText + kFirmwareTextRegisters;
inline constexpr std::uint16_t kModbusMapVersion = 1;
inline constexpr std::uint16_t kEvalModeUnknown = 0xFFFF;

using ModbusRegisters = std::array<std::uint16_t, kModbusRegisterCount>;

// Everything the map shows, as the run knows it at one moment.
struct ModbusSource {
    std::optional<MeasurementRecord> last; // the newest cycle's record; none before the first
    bool measuring = false;
    std::uint32_t counter = 0;
    std::optional<std::uint32_t> evalMode; // the frame's stored evaluation mode
    std::optional<DeviceIdentity> identity;
};

// The whole block from one moment; the heartbeat register is left 0 for the server to fill
// when it answers.
ModbusRegisters BuildModbusRegisters(const ModbusSource& source);

// Tolerance register: 0 in (a value on a limit is in), 1 above, 2 below.
std::uint16_t ModbusToleranceCode(measure::ToleranceSide side);

// Text as registers, first character in the high byte, NUL padded; a longer text is cut.
void PutModbusText(std::uint16_t* registers, std::size_t count, std::string_view text);

} // namespace korvo::plant
