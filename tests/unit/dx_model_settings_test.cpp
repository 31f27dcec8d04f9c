// The 402058 family's model table: every model code with its text box lines and display
// settings, and the row that any other code falls back to.
#include "base/byte_order.h"
#include "device/device_check.h"
#include "device/dx_model_settings.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace korvo::link {
namespace {

// The check runs on the link; its rules live one floor up.
using namespace korvo::device;

constexpr const char* kKeep = nullptr;

struct ModelCase {
    std::int32_t model;
    std::array<const char*, kSensorInfoLines> lines;
    bool tenth;
    bool threeDecimals;
};

void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << "model " << c.model;
}

std::string Shown(const char* line) {
    return line == nullptr ? "(kept)" : line;
}

class DxModelTable : public ::testing::TestWithParam<ModelCase> {};

TEST_P(DxModelTable, NamesTheLinesAndSettingsOfTheModel) {
    const ModelCase& c = GetParam();
    const DxModelSettings& row = DxModelSettingsFor(c.model);
    for (std::size_t i = 0; i < kSensorInfoLines; ++i) {
        EXPECT_EQ(Shown(row.lines[i]), Shown(c.lines[i])) << "line " << i;
    }
    EXPECT_EQ(row.toleranceStepTenth, c.tenth);
    EXPECT_EQ(row.threeDecimalResult, c.threeDecimals);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryRow, DxModelTable, ::testing::Values(
    ModelCase{10080, {kKeep, kKeep, "MASTER: DX-8", kKeep}, true, false},
    ModelCase{10081, {"-- KORVO-VYZ-1024-SL-PEV1X --", "8192-subpixel;  res = +/- 1.0µm",
                      "working range = 8.0 mm, ", "reference-distance = 90 mm"}, false, true},
    ModelCase{10082, {"-- KORVO-VYZ-1024-SL-PEV2X --", "8192-subpixel;  res = +/- 0.5µm",
                      "working range = 4.0 mm, ", "reference-distance = 75 mm"}, false, true},
    ModelCase{10084, {"-- KORVO-VYZ-1024-SL-PEV4X --", "8192-subpixel;  res = +/- 0.250µm",
                      "working range = 2.0 mm, ", "reference-distance = 75 mm"}, false, true},
    ModelCase{10086, {"-- KORVO-VYZ-1024-SL-PEV6X --", "8192-subpixel;  res = +/- 0.188µm",
                      "working range = 1.5 mm, ", "reference-distance = 75 mm"}, false, true},
    ModelCase{10088, {"-- KORVO-VYZ-1024-SL-PEV8X --", "8192-subpixel;  res = +/- 0.125µm",
                      "working range = 1.0 mm, ", "reference-distance = 75 mm"}, false, true},
    ModelCase{801726, {"- - -  KORVO-DX-8-HUB7-3Q  - - -", "4096-subpixel; res = +/- 2.0 µm",
                       "working range MA = 8.0 mm ", "working range SL = 8.0 mm "}, false, false}));

// Codes next to the known ones, zero and negative codes: no information, line 2 only.
INSTANTIATE_TEST_SUITE_P(WithoutInfo, DxModelTable, ::testing::Values(
    ModelCase{0, {kKeep, kKeep, "MASTER: No info avialable      ", kKeep}, false, false},
    ModelCase{-10080, {kKeep, kKeep, "MASTER: No info avialable      ", kKeep}, false, false},
    ModelCase{10083, {kKeep, kKeep, "MASTER: No info avialable      ", kKeep}, false, false},
    ModelCase{10089, {kKeep, kKeep, "MASTER: No info avialable      ", kKeep}, false, false},
    ModelCase{801727, {kKeep, kKeep, "MASTER: No info avialable      ", kKeep}, false, false}));
// clang-format on

// Applied through the hardware read, a row keeps the family's lines it does not name and
// clears the settings an earlier model asked for.
TEST(DxModelApplied, KeepsUnnamedLinesAndForgetsThePreviousModel) {
    DeviceState device;
    device.sensorInfoLines = {"old", "old", "old", "old"};
    std::uint8_t* const info = device.hardwareInfo.bytes().data();
    WriteU32(info, 402058);
    WriteU32(info + 4, 10081);
    ApplyHardwareInfo(device);
    EXPECT_TRUE(device.threeDecimalResult);
    WriteU32(info + 4, 10080);
    ApplyHardwareInfo(device);
    EXPECT_EQ(device.sensorInfoLines[0], "CCD-LINE-SENSOR");
    EXPECT_EQ(device.sensorInfoLines[1], "8192-subpixel");
    EXPECT_EQ(device.sensorInfoLines[2], "MASTER: DX-8");
    EXPECT_EQ(device.sensorInfoLines[3], "reference-distance = 90 mm") << "kept from 10081";
    EXPECT_TRUE(device.toleranceStepTenth);
    EXPECT_FALSE(device.threeDecimalResult);
}

} // namespace
} // namespace korvo::link
