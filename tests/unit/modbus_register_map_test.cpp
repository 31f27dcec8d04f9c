// The registers a PLC reads: where each value stands and how it is encoded (high word first,
// signed values in two's complement, text two characters a register), and how the run's
// records and link events move them.
#include "plant/modbus_feed.h"
#include "plant/modbus_register_map.h"

#include <gtest/gtest.h>

namespace korvo::plant {
namespace {

namespace a = modbus_address;

// The values are picked so that every encoding shows in the registers. -4014 becomes 0xFFFF then
// 0xF052 (65536 - 4014 = 61522). 70000 is over 16 bits: 0x11170 splits into 0x0001 and 0x1170.
// -2656 becomes 0xFFFF then 0xF5A0. 65535 just fills one register.
MeasurementRecord SampleRecord() {
    MeasurementRecord r;
    r.timeMs = 1'797'526'929'597; // 2026-12-17T17:02:09.597Z
    // Negative, so the high word of the value is all ones.
    r.valueUm = -4014;
    r.tolerance = measure::ToleranceSide::Below;
    r.upperLimitUm = 11000;
    r.lowerLimitUm = 9000;
    r.masterUm = 70000;
    r.slaveUm = -2656;
    r.masterPos = 2569;
    r.slavePos = 1700;
    r.combinedPos = 4269;
    r.masterState = 3;
    r.slaveState = 65535;
    return r;
}

ModbusSource SampleSource() {
    ModbusSource s;
    s.last = SampleRecord();
    s.measuring = true;
    // Splits into a high word of 0x0001 and a low word of 0x0002. A word order swapped by mistake
    // would show here.
    s.counter = 0x0001'0002;
    s.evalMode = 4;
    // The family 402058 is 0x6228A, so its words are 0x0006 and 0x228A, and the model -2 gives
    // 0xFFFF then 0xFFFE. The firmware text has 14 characters, so it fills seven registers two
    // characters each, first character in the high byte. That puts "05" at offset 6 and NUL at
    // offset 7.
    s.identity = DeviceIdentity{"KORVO-DX V4.05", 402058, -2};
    return s;
}

TEST(ModbusRegisterMap, EachValueStandsAtItsAddressHighWordFirst) {
    // The whole block is built in one call from the source.
    const ModbusRegisters r = BuildModbusRegisters(SampleSource());
    struct Case {
        std::size_t address;
        std::uint16_t expected;
        const char* what;
    };
    const Case cases[] = {
        {a::kValue, 0xFFFF, "value high word of -4014"},
        {a::kValue + 1, 0xF052, "value low word of -4014"},
        {a::kTolerance, 2, "below"},
        {a::kLink, 1, "measuring"},
        {a::kCounter, 0x0001, "counter high word"},
        {a::kCounter + 1, 0x0002, "counter low word"},
        {a::kMaster, 0x0001, "70000 high word"},
        {a::kMaster + 1, 0x1170, "70000 low word"},
        {a::kSlave, 0xFFFF, "-2656 high word"},
        {a::kSlave + 1, 0xF5A0, "-2656 low word"},
        {a::kUpperLimit + 1, 11000, "upper limit"},
        {a::kLowerLimit + 1, 9000, "lower limit"},
        {a::kMasterPos, 2569, "MASTER position"},
        {a::kSlavePos, 1700, "SLAVE position"},
        {a::kCombinedPos, 4269, "combined position"},
        {a::kMasterState, 3, "MASTER state"},
        {a::kSlaveState, 65535, "SLAVE state"},
        {a::kEvalMode, 4, "DIFF"},
        {a::kHeartbeat, 0, "left for the server"},
        {a::kTimeSeconds, 0x6B24, "seconds high word of 1797526929"},
        {a::kTimeSeconds + 1, 0x1591, "seconds low word"},
        {a::kTimeMillis, 597, "milliseconds"},
        {a::kMapVersion, kModbusMapVersion, "map version"},
        {a::kFamily, 0x0006, "family high word of 402058"},
        {a::kFamily + 1, 0x228A, "family low word"},
        {a::kModel, 0xFFFF, "model -2 high word"},
        {a::kModel + 1, 0xFFFE, "model -2 low word"},
        {a::kFirmwareText, 0x4B4F, "KO"},
        {a::kFirmwareText + 6, 0x3035, "05"},
        {a::kFirmwareText + 7, 0x0000, "NUL padding"},
        {kModbusRegisterCount - 1, 0x0000, "last register"},
    };
    // The address is printed with each failure so that a shifted map shows where it went wrong.
    for (const Case& c : cases) {
        EXPECT_EQ(r[c.address], c.expected) << c.what << " at " << c.address;
    }
}

// The first registers are pinned by their numbers rather than by reading each other. A reordered
// head of the map fails here even if every other test adapts.
TEST(ModbusRegisterMap, TheHeadIsFixed) {
    EXPECT_EQ(a::kValue, 0U);
    EXPECT_EQ(a::kTolerance, 2U);
    EXPECT_EQ(a::kLink, 3U);
    EXPECT_EQ(a::kCounter, 4U);
    EXPECT_EQ(a::kMaster, 6U);
    EXPECT_EQ(a::kSlave, 8U);
}

TEST(ModbusRegisterMap, ToleranceCodes) {
    EXPECT_EQ(ModbusToleranceCode(measure::ToleranceSide::Inside), 0);
    EXPECT_EQ(ModbusToleranceCode(measure::ToleranceSide::Above), 1);
    EXPECT_EQ(ModbusToleranceCode(measure::ToleranceSide::Below), 2);
}

// An empty source has no record, no identity and no counter. Only two registers are non-zero: the
// mode register, which carries the unknown marker rather than 0 (0 would read as a real mode), and
// the map version.
TEST(ModbusRegisterMap, NothingKnownYetIsZeroWithAnUnknownMode) {
    const ModbusRegisters r = BuildModbusRegisters(ModbusSource{});
    for (std::size_t i = 0; i < r.size(); ++i) {
        const std::uint16_t expected = i == a::kEvalMode     ? kEvalModeUnknown
                                       : i == a::kMapVersion ? kModbusMapVersion
                                                             : 0;
        EXPECT_EQ(r[i], expected) << "register " << i;
    }
}

// Each case writes into three registers of a four-register array. The fourth keeps 0xAAAA so that
// any write past the given count is caught. Text longer than six bytes is cut, and an odd length
// leaves the low byte of the last register as NUL.
TEST(ModbusRegisterMap, TextIsCutAtTheRegistersAndPaddedWithNul) {
    struct Case {
        std::string text;
        std::array<std::uint16_t, 3> expected;
    };
    const Case cases[] = {
        {"", {0, 0, 0}},
        {"A", {0x4100, 0, 0}},
        {"ABCDE", {0x4142, 0x4344, 0x4500}},
        {"ABCDEFGH", {0x4142, 0x4344, 0x4546}},
        {"\xE9\x01", {0xE901, 0, 0}},
    };
    for (const Case& c : cases) {
        std::array<std::uint16_t, 4> registers{0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
        PutModbusText(registers.data(), 3, c.text);
        EXPECT_EQ((std::array<std::uint16_t, 3>{registers[0], registers[1], registers[2]}),
                  c.expected)
            << c.text;
        EXPECT_EQ(registers[3], 0xAAAA) << "written past the registers for " << c.text;
    }
}

// 1797526929597 ms splits into 1797526929 seconds and 597 ms. A time of -5 ms gives zero in all
// three registers, with no wrapped large numbers.
TEST(ModbusRegisterMap, TimeBeforeTheEpochIsZero) {
    ModbusSource s;
    s.last = SampleRecord();
    s.last->timeMs = -5;
    const ModbusRegisters r = BuildModbusRegisters(s);
    EXPECT_EQ(r[a::kTimeSeconds], 0);
    EXPECT_EQ(r[a::kTimeSeconds + 1], 0);
    EXPECT_EQ(r[a::kTimeMillis], 0);
}

// The link register is 1 only from a Measurement until the next LinkLost or MeasuringStopped. A
// Reconnected event alone leaves it 0. The counter's low word counts Measurement calls, 2 then 3,
// and is not reset by link events. DeviceChecked and EvalModeChanged set the mode register
// directly.
TEST(ModbusFeed, RecordsCountAndLinkEventsStopTheMeasuring) {
    ModbusBoard board;
    ModbusFeed feed(board);
    // The lambdas fetch board.Current() on every call because each change puts a new block on the
    // board rather than editing the old one.
    const auto link = [&board] { return (*board.Current())[a::kLink]; };
    const auto counter = [&board] { return (*board.Current())[a::kCounter + 1]; };
    EXPECT_EQ(link(), 0);
    feed.DeviceChecked(DeviceIdentity{"X", 1, 2}, 2);
    EXPECT_EQ((*board.Current())[a::kEvalMode], 2);
    EXPECT_EQ(link(), 0) << "a check alone is no measurement";
    feed.Measurement(SampleRecord());
    feed.Measurement(SampleRecord());
    EXPECT_EQ(link(), 1);
    EXPECT_EQ(counter(), 2);
    feed.Event(0, LinkEvent::LinkLost, "gone");
    EXPECT_EQ(link(), 0);
    EXPECT_EQ((*board.Current())[a::kValue + 1], 0xF052) << "the last values stay";
    feed.Event(0, LinkEvent::Reconnected, "back");
    EXPECT_EQ(link(), 0) << "measuring again only with the next record";
    feed.Measurement(SampleRecord());
    EXPECT_EQ(link(), 1);
    EXPECT_EQ(counter(), 3);
    feed.MeasuringStopped();
    EXPECT_EQ(link(), 0);
    feed.EvalModeChanged(5);
    EXPECT_EQ((*board.Current())[a::kEvalMode], 5);
}

// A block taken from the board is immutable and shared. The next Measurement puts a new block, so
// the held copy still reads counter 1 while the board reads 2.
TEST(ModbusFeed, AReaderKeepsTheBlockItTookWhileTheNextIsPut) {
    ModbusBoard board;
    ModbusFeed feed(board);
    feed.Measurement(SampleRecord());
    const std::shared_ptr<const ModbusRegisters> taken = board.Current();
    feed.Measurement(SampleRecord());
    EXPECT_EQ((*taken)[a::kCounter + 1], 1);
    EXPECT_EQ((*board.Current())[a::kCounter + 1], 2);
}

} // namespace
} // namespace korvo::plant
