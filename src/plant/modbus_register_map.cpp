/*
 * Lays a ModbusSource out as the fixed register array, starting from all zeros. Measurement
 * registers are filled only when a record exists. Link, counter, evaluation mode and map version
 * are written every time. Family, model and firmware text are written only once an identity is
 * known. Registers with nothing to show stay 0, and the heartbeat is never written here.
 */
#include "plant/modbus_register_map.h"

namespace korvo::plant {

namespace {

void PutU16(ModbusRegisters& r, std::size_t at, std::uint16_t value) {
    r[at] = value;
}

void PutU32(ModbusRegisters& r, std::size_t at, std::uint32_t value) {
    // High word first: 0x00012345 gives registers 0x0001 then 0x2345.
    r[at] = static_cast<std::uint16_t>(value >> 16);
    r[at + 1] = static_cast<std::uint16_t>(value & 0xFFFF);
}

void PutS32(ModbusRegisters& r, std::size_t at, std::int32_t value) {
    // A negative value keeps its two's-complement bits: -1 becomes 0xFFFF, 0xFFFF.
    PutU32(r, at, static_cast<std::uint32_t>(value));
}

// Seconds and milliseconds apart: a PLC reads Unix seconds as a plain 32-bit value (until
// 2106). A time before 1970 is no cycle's.
void PutTime(ModbusRegisters& r, std::int64_t ms) {
    // 5123 ms gives 5 seconds and 123 milliseconds; a negative time is written as 0.
    const std::int64_t time = ms < 0 ? 0 : ms;
    PutU32(r, modbus_address::kTimeSeconds, static_cast<std::uint32_t>(time / 1000));
    PutU16(r, modbus_address::kTimeMillis, static_cast<std::uint16_t>(time % 1000));
}

} // namespace

std::uint16_t ModbusToleranceCode(measure::ToleranceSide side) {
    switch (side) {
    case measure::ToleranceSide::Inside:
        return 0;
    case measure::ToleranceSide::Above:
        return 1;
    case measure::ToleranceSide::Below:
        return 2;
    }
    // Reached only for a value outside the three named sides, which then reads as in.
    return 0;
}

void PutModbusText(std::uint16_t* registers, std::size_t count, std::string_view text) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto at = [&text](std::size_t index) {
            // Past the text's end reads as NUL, which pads: "ABC" in two registers gives 0x4142,
            // 0x4300. Characters beyond 2 × count are never read.
            return index < text.size() ? static_cast<std::uint8_t>(text[index]) : std::uint8_t{0};
        };
        registers[i] = static_cast<std::uint16_t>((at(2 * i) << 8) | at(2 * i + 1));
    }
}

ModbusRegisters BuildModbusRegisters(const ModbusSource& source) {
    namespace a = modbus_address;
    ModbusRegisters r{};
    if (source.last) {
        const MeasurementRecord& m = *source.last;
        PutS32(r, a::kValue, m.valueUm);
        PutU16(r, a::kTolerance, ModbusToleranceCode(m.tolerance));
        PutS32(r, a::kMaster, m.masterUm);
        PutS32(r, a::kSlave, m.slaveUm);
        PutS32(r, a::kUpperLimit, m.upperLimitUm);
        PutS32(r, a::kLowerLimit, m.lowerLimitUm);
        PutU16(r, a::kMasterPos, m.masterPos);
        PutU16(r, a::kSlavePos, m.slavePos);
        PutU16(r, a::kCombinedPos, m.combinedPos);
        PutU16(r, a::kMasterState, m.masterState);
        PutU16(r, a::kSlaveState, m.slaveState);
        PutTime(r, m.timeMs);
    }
    PutU16(r, a::kLink, source.measuring ? 1 : 0);
    PutU32(r, a::kCounter, source.counter);
    // A mode of 0xFFFF or more would collide with the unknown marker, so it is shown as unknown,
    // like a missing mode.
    const bool modeFits = source.evalMode && *source.evalMode < kEvalModeUnknown;
    PutU16(r, a::kEvalMode,
           modeFits ? static_cast<std::uint16_t>(*source.evalMode) : kEvalModeUnknown);
    PutU16(r, a::kMapVersion, kModbusMapVersion);
    if (source.identity) {
        // Signed family and model go out as their 32-bit patterns.
        PutU32(r, a::kFamily, static_cast<std::uint32_t>(source.identity->family));
        PutU32(r, a::kModel, static_cast<std::uint32_t>(source.identity->model));
        PutModbusText(r.data() + a::kFirmwareText, kFirmwareTextRegisters,
                      source.identity->firmwareText);
    }
    return r;
}

} // namespace korvo::plant
