// The simulated pair's state: parameter sets, teach, thresholds, identity, calibration records
// and the XFLASH, all driven through request bytes as a client would.
#include "calib/calibration_record.h"
#include "device/device_check.h"
#include "link/device_state.h"
#include "params/parameter_frame.h"
#include "sim/xflash.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>
#include <numeric>
#include <string>

namespace korvo::testing {
namespace {

using params::CommonField;
using params::ParameterFrame;
using params::Sensor;
using params::SensorField;
using Bytes = std::vector<std::uint8_t>;

// Copies the frame's raw bytes into a vector so they can be compared directly with a reply's data
// bytes.
Bytes FrameBytes(const ParameterFrame& frame) {
    return {frame.bytes().begin(), frame.bytes().end()};
}

// Moves common and sensor fields away from the start values, including the largest 32-bit
// setpoint. If a round trip dropped, clamped or swapped any of them, the byte comparison would
// show it.
ParameterFrame EditedFrame() {
    ParameterFrame frame = ParameterFrame::StartValues();
    frame.Set(CommonField::EvalMode, 9); // out of range on purpose: the sensor stores it as is
    frame.Set(CommonField::Rs232Mode, 0xBEEF);
    frame.Set(CommonField::SetpointUm, 4294967295u);
    frame.Set(Sensor::Slave, SensorField::Para9, 0x1234);
    return frame;
}

// Order 2 reads the RAM frame and order 4 reads the EEPROM frame, and both equal the start values
// on a fresh harness.
TEST(SimDevice, RamAndEepromStartWithTheStartValues) {
    SimHarness sim;
    EXPECT_EQ(sim.Exchange(2).data, FrameBytes(ParameterFrame::StartValues()));
    EXPECT_EQ(sim.Exchange(4).data, FrameBytes(ParameterFrame::StartValues()));
}

// Order 1 writes RAM and order 3 writes EEPROM, and the write reply echoes the order with no data.
// Each store is then read back to show that the other store kept its contents.
TEST(SimDevice, ParameterWriteAndReadRoundTripByteForByte) {
    SimHarness sim;
    const Bytes edited = FrameBytes(EditedFrame());
    const auto written = sim.Exchange(1, 0, edited);
    EXPECT_EQ(written.order, 1);
    EXPECT_TRUE(written.data.empty());
    EXPECT_EQ(sim.Exchange(2).data, edited);
    EXPECT_EQ(sim.Exchange(4).data, FrameBytes(ParameterFrame::StartValues()))
        << "a RAM write leaves the EEPROM alone";
    ParameterFrame other = ParameterFrame::StartValues();
    other.Set(CommonField::Average, 77);
    sim.Exchange(3, 0, FrameBytes(other));
    EXPECT_EQ(sim.Exchange(4).data, FrameBytes(other));
    EXPECT_EQ(sim.Exchange(2).data, edited) << "an EEPROM write leaves the RAM alone";
}

// Order 6 replies with the 80-byte RAM frame after copying each sensor's current object position
// into its teach values. The EEPROM stays at the start values.
TEST(SimDevice, TeachTakesTheCurrentPositionsIntoRamAndReturnsTheFrame) {
    SimHarness sim; // the object rests at 1800 / 2300
    const auto teach = sim.Exchange(6);
    ASSERT_EQ(teach.order, 6);
    ASSERT_EQ(teach.data.size(), 80u);
    const ParameterFrame taught =
        ParameterFrame::FromBytes(std::span<const std::uint8_t, 80>(teach.data.data(), 80));
    EXPECT_EQ(taught.Get(Sensor::Master, SensorField::TeachValuePix), 1800u);
    EXPECT_EQ(taught.Get(Sensor::Slave, SensorField::TeachValuePix), 2300u);
    // Micrometres come from pixels in integer arithmetic as pix × 25600 / 16384. For example, 1800
    // gives 46080000 / 16384 = 2812 after truncation, and 2300 gives 3593.
    EXPECT_EQ(taught.Get(Sensor::Master, SensorField::TeachValueUm), 1800u * 25600 / 16384);
    EXPECT_EQ(taught.Get(Sensor::Slave, SensorField::TeachValueUm), 2300u * 25600 / 16384);
    EXPECT_EQ(sim.Exchange(2).data, teach.data);
    EXPECT_EQ(sim.Exchange(4).data, FrameBytes(ParameterFrame::StartValues()));
}

// With the slave's evaluation start at 3000, its shadow at 2300 lies outside the window. Teach
// therefore leaves the slave's start-value teach fields at 512 px and 3200 µm, while the master
// still takes 1800.
TEST(SimDevice, TeachWithoutShadowKeepsThatSensorsTeachValues) {
    SimHarness sim;
    ParameterFrame frame = ParameterFrame::StartValues();
    frame.Set(Sensor::Slave, SensorField::EvalBeginPix, 3000); // SLAVE shadow at 2300: outside
    sim.Exchange(1, 0, FrameBytes(frame));
    const auto teach = sim.Exchange(6);
    const ParameterFrame taught =
        ParameterFrame::FromBytes(std::span<const std::uint8_t, 80>(teach.data.data(), 80));
    EXPECT_EQ(taught.Get(Sensor::Master, SensorField::TeachValuePix), 1800u);
    EXPECT_EQ(taught.Get(Sensor::Slave, SensorField::TeachValuePix), 512u);
    EXPECT_EQ(taught.Get(Sensor::Slave, SensorField::TeachValueUm), 3200u);
}

// Orders 13 and 14 store their request parameter as the master and slave automatic video threshold
// in both RAM and EEPROM. The fixed threshold stays at 25, and the reply to order 14 echoes the
// parameter 40.
TEST(SimDevice, SavedVideoThresholdBecomesTheAutomaticThresholdInRamAndEeprom) {
    SimHarness sim;
    EXPECT_EQ(sim.Exchange(13, 60).order, 13);
    EXPECT_EQ(sim.Exchange(14, 40).param, 40);
    for (const ParameterFrame* frame : {&sim.device.Ram(), &sim.device.Eeprom()}) {
        EXPECT_EQ(frame->Get(Sensor::Master, SensorField::VideoThdAuto), 60u);
        EXPECT_EQ(frame->Get(Sensor::Slave, SensorField::VideoThdAuto), 40u);
        EXPECT_EQ(frame->Get(Sensor::Master, SensorField::VideoThdFix), 25u);
    }
}

// The order 7 reply is 72 bytes. The configured text comes first, and the search from its end for
// any non-NUL byte must find none.
TEST(SimDevice, FirmwareTextIs72BytesNulPadded) {
    sim::DeviceConfig config = SimHarness::StillConfig();
    config.identity.firmware = "KORVO-DX-6-HUB7-3Q.V4.09 2020-01-01 XY";
    SimHarness sim(config);
    const auto reply = sim.Exchange(7);
    ASSERT_EQ(reply.data.size(), 72u);
    const std::string text(reply.data.begin(), reply.data.end());
    EXPECT_EQ(text.substr(0, config.identity.firmware.size()), config.identity.firmware);
    EXPECT_EQ(text.find_first_not_of('\0', config.identity.firmware.size()), std::string::npos);
}

// BuildFirmwareText turns the raw 72-byte reply into the display text, and ClassifyDesignation
// reads that text as MasterSlave. The order 10 reply is then copied straight into HardwareInfo's
// byte storage.
TEST(SimDevice, DefaultIdentityPassesThePanelsDeviceCheckRules) {
    SimHarness sim;
    const auto firmware = sim.Exchange(7);
    const std::string raw(firmware.data.begin(), firmware.data.end());
    const std::string text = device::BuildFirmwareText(raw);
    EXPECT_EQ(text, "KORVO-DX-8-HUB7-3Q.V4   2014-10-17");
    EXPECT_EQ(device::ClassifyDesignation(text), device::Designation::MasterSlave);
    link::HardwareInfo info;
    const auto hardware = sim.Exchange(10);
    // The size must match before std::copy, because the copy writes into a fixed buffer of
    // info.bytes().size() bytes.
    ASSERT_EQ(hardware.data.size(), info.bytes().size());
    std::copy(hardware.data.begin(), hardware.data.end(), info.bytes().begin());
    EXPECT_EQ(info.FamilyCode(), 402058);
    EXPECT_EQ(info.ModelCode(), 801726);
    EXPECT_GE(info.FirmwareVersion(), 400);
    EXPECT_LE(info.FirmwareVersion(), 409);
    EXPECT_EQ(info.PixelCount(), 4096);
    EXPECT_EQ(info.VideoResolution(), 1024);
}

// The offsets show the layout of the 32-byte order 10 reply. Two signed 32-bit values sit at bytes
// 0 and 4, and three signed 16-bit values sit at bytes 10, 14 and 20. They are filled from the
// identity's numbers in the order they are listed after the text.
TEST(SimDevice, HardwareInfoCarriesTheIdentity) {
    sim::DeviceConfig config = SimHarness::StillConfig();
    config.identity = {"X", 402059, 10084, 399, 5000, 256};
    SimHarness sim(config);
    const auto reply = sim.Exchange(10);
    ASSERT_EQ(reply.data.size(), 32u);
    EXPECT_EQ(ReadS32(&reply.data[0]), 402059);
    EXPECT_EQ(ReadS32(&reply.data[4]), 10084);
    EXPECT_EQ(ReadS16(&reply.data[10]), 399);
    EXPECT_EQ(ReadS16(&reply.data[14]), 5000);
    EXPECT_EQ(ReadS16(&reply.data[20]), 256);
}

// Order 24 with parameter 2 returns two 28-byte records back to back, 56 bytes in all. Order 23
// with parameter 1 writes the second record only, so the first half of the later read still
// matches the start values.
TEST(SimDevice, CalibrationRecordsStartWithTheStartValuesAndFollowWrites) {
    SimHarness sim;
    const auto start = calib::CalibrationRecord::StartValues();
    Bytes both(start.bytes().begin(), start.bytes().end());
    both.insert(both.end(), start.bytes().begin(), start.bytes().end());
    const auto first = sim.Exchange(24, 2);
    EXPECT_EQ(first.param, 2);
    EXPECT_EQ(first.data, both);

    calib::CalibrationRecord slave = start;
    slave.SetRangeUm(8000);
    slave.SetSlopeQ14(32000);
    slave.bytes()[12] = 0x77; // a carried word travels as written
    EXPECT_EQ(sim.Exchange(23, 1, slave.bytes()).order, 23);
    const auto after = sim.Exchange(24, 2);
    EXPECT_EQ(Bytes(after.data.begin(), after.data.begin() + 28),
              Bytes(start.bytes().begin(), start.bytes().end()));
    EXPECT_EQ(Bytes(after.data.begin() + 28, after.data.end()),
              Bytes(slave.bytes().begin(), slave.bytes().end()));
}

// Flash is addressed in 16-bit words from 0x1000, so word a sits at image byte 2 × (a − 0x1000);
// for example, 0x1200 is at byte 1024. Order 180 erases the page and order 182 writes the 512-byte
// block, which covers words 0x1200 to 0x12FF. The erased words on either side read 0xFFFF.
TEST(SimDevice, XFlashPageEraseAndBlockWriteReadBack) {
    SimHarness sim;
    Bytes block(512);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i * 7);
    }
    EXPECT_EQ(sim.Exchange(180, 0x1200).order, 180);
    EXPECT_EQ(sim.Exchange(182, 0x1200, block).order, 182);
    const auto image = sim.device.Flash().Image();
    const std::size_t at = 2 * (0x1200 - 0x1000);
    EXPECT_EQ(Bytes(image.begin() + at, image.begin() + at + 512), block);
    EXPECT_EQ(sim.device.Flash().Word(0x1300), 0xFFFF) << "the next page is untouched";
    EXPECT_EQ(sim.device.Flash().Word(0x11FF), 0xFFFF);
}

// A write without an erase only clears bits. Words are little-endian, so 0xFFF0 followed by 0x0F3C
// leaves 0xFFF0 & 0x0F3C = 0x0F30. After an erase, the same write gives 0x0F3C.
TEST(SimDevice, XFlashWriteWithoutEraseOnlyClearsBits) {
    SimHarness sim;
    const Bytes first{0xF0, 0xFF};
    const Bytes second{0x3C, 0x0F};
    sim.Exchange(182, 0x1F00, first);
    sim.Exchange(182, 0x1F00, second);
    EXPECT_EQ(sim.device.Flash().Word(0x1F00), 0x0F30);
    sim.Exchange(180, 0x1F00);
    sim.Exchange(182, 0x1F00, second);
    EXPECT_EQ(sim.device.Flash().Word(0x1F00), 0x0F3C);
}

// The calibration records live in the page at 0x1100, so erasing that page makes both 28-byte
// records read as 0xFF.
TEST(SimDevice, ErasingPageOneErasesTheCalibrationRecords) {
    SimHarness sim;
    sim.Exchange(180, 0x1100);
    EXPECT_EQ(sim.Exchange(24, 2).data, Bytes(56, 0xFF));
}

// One refused flash request: the order, the word address, and how many zero bytes are sent as its
// data.
struct FlashRefusal {
    std::uint8_t order;
    std::uint16_t address;
    std::size_t bytes;
};

// The cases cover erases off a page start or outside 0x1000 to 0x1FFF, and writes outside the
// space or running past 0x1FFF. They also cover blocks longer than 512 bytes, odd lengths and
// empty data. Every refusal answers order 0 with kErrorInvalidOrder and leaves the whole image
// unchanged.
TEST(SimDevice, BadXFlashAddressesAndBlocksAreRefusedAndChangeNothing) {
    const FlashRefusal cases[] = {
        {180, 0x1250, 0},   {180, 0x0F00, 0}, {180, 0x2000, 0}, {180, 0xFFFF, 0},
        {182, 0x0FFF, 2},   {182, 0x2000, 2}, {182, 0x1FFF, 4}, // last word plus one past the end
        {182, 0x1F01, 512},                                     // block runs past 0x1FFF
        {182, 0x1200, 514}, {182, 0x1200, 3}, {182, 0x1200, 0},
    };
    for (const FlashRefusal& c : cases) {
        // A fresh harness per case keeps one refusal's effects, if any, from hiding another's.
        SimHarness sim;
        const auto before = sim.device.Flash().Image();
        // Bytes(count, value) makes c.bytes zero bytes, not a one-element vector.
        const auto reply = sim.Exchange(c.order, c.address, Bytes(c.bytes, 0));
        EXPECT_EQ(reply.order, 0) << int(c.order) << " @" << std::hex << c.address << " +"
                                  << std::dec << c.bytes;
        EXPECT_EQ(reply.param, sim::kErrorInvalidOrder);
        EXPECT_EQ(sim.device.Flash().Image(), before);
    }
}

// Order 183 returns the 512 bytes starting at a word address. A read at 0x1F00 is the last one
// that fits, so 0x1F01 runs one word past the end, 0x0FFF is below the space and 0x2000 is beyond
// it.
TEST(SimDevice, BlockReadReturnsTheWordsFromTheAddressOrRefuses) {
    SimHarness sim;
    Bytes block(512);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i * 5);
    }
    sim.Exchange(180, 0x1700);
    sim.Exchange(182, 0x1700, block);
    const auto reply = sim.Exchange(183, 0x1700);
    EXPECT_EQ(reply.order, 183);
    EXPECT_EQ(reply.data, block);
    EXPECT_EQ(sim.Exchange(183, 0x1F00).data, Bytes(512, 0xFF));
    for (const std::uint16_t address : {0x0FFF, 0x1F01, 0x2000}) {
        EXPECT_EQ(sim.Exchange(183, address).order, 0) << std::hex << address;
    }
    EXPECT_EQ(sim.Exchange(183, 0x1200, Bytes{1, 2}).order, 0) << "a read carries no data";
}

// With alterAfterWrites = 2, the word at alterAddress is inverted right after the second block
// write, even though that write went to another page. In this test 0x5678 becomes 0xA987, its
// neighbour at 0x1200 keeps 0x1234, and the third write leaves the word as it is.
TEST(SimDevice, AFlashAlterationInvertsItsWordAfterTheNthBlockWrite) {
    sim::DeviceConfig config = SimHarness::StillConfig();
    config.alterAfterWrites = 2;
    config.alterAddress = 0x1201;
    SimHarness sim(config);
    sim.Exchange(180, 0x1200);
    sim.Exchange(182, 0x1200, Bytes{0x34, 0x12, 0x78, 0x56});
    EXPECT_EQ(sim.device.Flash().Word(0x1201), 0x5678) << "not yet";
    sim.Exchange(182, 0x1300, Bytes{0, 0});
    EXPECT_EQ(sim.device.Flash().Word(0x1201), 0x5678 ^ 0xFFFF);
    EXPECT_EQ(sim.device.Flash().Word(0x1200), 0x1234);
    sim.Exchange(182, 0x1400, Bytes{0, 0});
    EXPECT_EQ(sim.device.Flash().Word(0x1201), 0x5678 ^ 0xFFFF) << "only once";
}

// A two-byte write at 0x1FFF ends exactly at the end of the space, so the bounds check admits it.
TEST(SimDevice, LastWordOfTheSpaceCanBeWritten) {
    SimHarness sim;
    EXPECT_EQ(sim.Exchange(182, 0x1FFF, Bytes{0x34, 0x12}).order, 182);
    EXPECT_EQ(sim.device.Flash().Word(0x1FFF), 0x1234);
}

// Order 190 echoes its parameter as the new baud index. The planned reply carries baudIndexAfter,
// so the line switches only once the reply has gone out.
TEST(SimDevice, BaudChangeIsAnsweredAndAnnouncedForAfterTheReply) {
    SimHarness sim;
    const auto reply = sim.Exchange(190, 2);
    EXPECT_EQ(reply.order, 190);
    EXPECT_EQ(reply.param, 2);
    ASSERT_EQ(sim.lastPlans.size(), 1u);
    EXPECT_EQ(sim.lastPlans[0].baudIndexAfter, 2);
    EXPECT_EQ(sim.device.BaudIndex(), 2);
}

} // namespace
} // namespace korvo::testing
